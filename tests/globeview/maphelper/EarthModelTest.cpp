/*
 * Loads maps into an EarthModel and checks the scene it builds, its lifetime, its error messages
 * and the lookup from a picked node path to a design element. The load tests write small files to
 * a temporary folder and capture the log where messages count. The lookup test needs no map, but
 * it depends on the process-wide active model, which it sets and clears itself.
 */
#include "globeview/EarthModel.h"

#include "earth/controls/ControlCanvas.h"
#include "earth/effects/kml/LabelNode.h"
#include "earth/terrain/MapNode.h"
#include "host/model/CModelManager.h"
#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/OffscreenViewer.h"

#include <gmock/gmock.h>
#include <osg/Geode>
#include <osg/Geometry>

using namespace kvx::designfile::model;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(EarthModel, PutsTheDesignOnTheMapAndGoesWithItsView)
{
    const support::TempFolder folder;
    folder.write("--map.earth", "<map><sky_tarvex/><mapinspector/><monitor/></map>");
    // Observers do not own, so they turn invalid as soon as the last owner lets go; the inner
    // scope ends the model first and then the viewer.
    osg::observer_ptr<osg::Node> mapNode, canvas;
    {
        support::OffscreenViewer viewer;
        const osg::ref_ptr<EarthModel> model = new EarthModel(nullptr, L"");
        const auto formerFolder = std::filesystem::current_path();
        // The name is relative and starts like an option, yet has to be read as a file. The
        // current folder belongs to the whole process, so it is put back before a failing
        // assertion could leave the test.
        std::filesystem::current_path(folder.path());
        model->Load("--map.earth", &viewer);
        std::filesystem::current_path(formerFolder);

        ASSERT_TRUE(model->GetMapNode());
        EXPECT_EQ(model->GetFileName(), L"--map.earth");
        EXPECT_TRUE(model->GetEarthRoot()->containsNode(model->GetMapNode()));
        EXPECT_TRUE(model->GetMapNode()->containsNode(model->GetRootNode()));
        viewer.setSceneData(model->GetEarthRoot());
        viewer.frame();
        mapNode = model->GetMapNode();
        canvas = osgEarth::Util::Controls::ControlCanvas::getOrCreate(&viewer);
    }
    EXPECT_FALSE(mapNode.valid());
    EXPECT_FALSE(canvas.valid());
}

TEST(EarthModel, AFailedLoadNamesTheFileAndTheReason)
{
    const support::TempFolder folder;
    const std::pair<std::string, const char*> cases[] = {
        {folder.file("missing.earth"), "no such file"},
        {"", "no such file"},
        {folder.write("cut.earth", "<map><image"), "line 1"},
        {folder.write("model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), "holds no map"},
    };
    for (const auto& [file, reason] : cases) {
        // A new capture for each case, so that exactly one warning can be demanded.
        const support::CapturedLog log;
        const osg::ref_ptr<EarthModel> model = new EarthModel(nullptr, L"");
        model->Load(file, nullptr);
        EXPECT_FALSE(model->GetMapNode() || model->GetEarthRoot());
        // One message, not one from each layer that the failure passes through.
        EXPECT_THAT(log.warnings(), ElementsAre(AllOf(HasSubstr('"' + file + '"'), HasSubstr(reason))));
    }
}

TEST(EarthModel, FindsTheElementOfAPickedPath)
{
    const osg::ref_ptr<EarthModel> model = new EarthModel(nullptr, L"");
    const osg::ref_ptr<osg::Node> root = new osg::Geode, plain = new osg::Group, group = new osg::Group,
                                  geode = new osg::Geode, stranger = new osg::Geode, marker = new osg::Geode,
                                  label = new osgEarth::Annotation::LabelNode({}, "", {});
    const osg::ref_ptr<osg::Node> drawable = new osg::Geometry;
    const auto groupElement = model->AddToModel(group);
    const auto geodeElement = model->AddToModel(geode);
    const auto drawableElement = model->AddToModel(drawable);
    const auto transient = CTransient::GetDefault(model)->AddElement(marker);
    EXPECT_FALSE(model->FindElementByNodePath({root, marker})) << "no model is active yet";
    // The lookup answers only for the active model.
    CModelManager::GetInst()->SetActiveModel(model);

    // Plain groups are passed through, and the outermost element wins, except that a transient one
    // wins over the group around it. An unregistered geode or a label on the way hides what is
    // below it. The first node counts only if it is transient: {marker} finds its element, {geode}
    // does not.
    const std::pair<osg::NodePath, ElementRef*> cases[] = {
        {{root, plain, group, geode}, groupElement},
        {{root, plain, geode}, geodeElement},
        {{root, plain, drawable}, drawableElement},
        {{root, group, drawable}, groupElement},
        {{root, group, marker}, transient},
        {{marker}, transient},
        {{root, label, marker}, nullptr},
        {{root, stranger, geode}, nullptr},
        {{geode}, nullptr},
        {{}, nullptr},
    };
    for (const auto& [path, element] : cases)
        EXPECT_EQ(model->FindElementByNodePath(path), element) << testing::PrintToString(path);
    // Later tests in this process must not find this model active.
    CModelManager::GetInst()->SetActiveModel(nullptr);
}

} // namespace
