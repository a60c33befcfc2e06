/*
 * Runs the map helper with command lines as a user would type them and checks the result in an
 * offscreen viewer. The fixture's load() passes the arguments, shows the scene and puts the camera
 * above a known place; tests then send keys and mouse input and read the controls, the log or the
 * scene graph. Because control lists are gathered in a fixed order, tests can compare all label
 * texts at once and pick a control by its index.
 */
#include "globeview/maphelper/MapNodeHelper2.h"

#include "earth/controls/CheckBoxControl.h"
#include "earth/controls/Container.h"
#include "earth/controls/ControlCanvas.h"
#include "earth/controls/HSliderControl.h"
#include "earth/controls/LabelControl.h"
#include "earth/effects/AutoClipPlaneCullCallback.h"
#include "earth/effects/ShadowCaster.h"
#include "earth/terrain/MapNode.h"
#include "globeview/maphelper/ArgumentList.h"
#include "globeview/maphelper/ClickViewpointHandler2.h"
#include "globeview/maphelper/ToggleNodeHandler.h"
#include "manipulator/Map3DManipulator.h"
#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/Mouse.h"
#include "support/OffscreenViewer.h"

#include <gmock/gmock.h>
#include <osg/LOD>
#include <osgGA/AnimationPathManipulator>

using namespace osgEarth;
using namespace osgEarth::Util;
using namespace osgEarth::Util::Controls;
using namespace testing;

namespace {

using Texts = std::vector<std::string>;

// Walks the tree depth first and adds a container before its children, so the order of the results
// follows the layout. The comparisons of labels and the indexes into controls rely on that order.
template <typename Kind>
void collect(const std::vector<Control*>& controls, std::vector<Kind*>& found)
{
    for (Control* control : controls) {
        if (auto* match = dynamic_cast<Kind*>(control))
            found.push_back(match);
        if (const auto* container = dynamic_cast<Container*>(control))
            collect(container->getControls(), found);
    }
}

class MapHelper : public Test
{
protected:
    // Installed before any load, because the helper warns when the view has no manipulator of its
    // own.
    MapHelper() { viewer->setCameraManipulator(manipulator); }

    /// Loads, and looks straight down on longitude 10, latitude 20.
    bool load(Texts texts)
    {
        // A command line starts with the program's name, which is not read as an option or a file.
        texts.insert(texts.begin(), "program");
        ArgumentList arguments(texts);
        root = MapNodeHelper2().load(arguments.parser(), viewer);
        mapNode = MapNode::get(root);
        if (!root)
            return false;
        viewer->setSceneData(root);
        viewer->frame();
        manipulator->setViewpoint(Viewpoint("", 10, 20, 0, 0, -90, 2e7));
        // Draws from the new viewpoint, so that later mouse positions and control bounds refer to
        // it.
        viewer->frame();
        return true;
    }

    ControlCanvas& canvas() { return *ControlCanvas::getOrCreate(viewer); }

    template <typename Kind>
    std::vector<Kind*> controls()
    {
        std::vector<Kind*> found;
        collect(canvas().getControls(), found);
        return found;
    }

    Texts labels()
    {
        Texts texts;
        for (const LabelControl* label : controls<LabelControl>())
            texts.push_back(label->getText());
        return texts;
    }

    void type(char key)
    {
        viewer->getEventQueue()->keyPress(key);
        viewer->getEventQueue()->keyRelease(key);
        // The events only wait in the queue until a frame handles them.
        viewer->frame();
    }

    // Declared before the map, whose initialiser writes into this folder; in the same way the
    // manipulator and the mouse need the viewer above them.
    support::TempFolder folder;
    const std::string map =
        folder.write("site.earth", "<map><image name='world' driver='gdal' url='" +
                                       support::builtFile("data/world.tif") + "'/></map>");
    // Captures messages from the info level up, since some tests look for text that is not a
    // warning.
    support::CapturedLog log{osg::INFO};
    osg::ref_ptr<support::OffscreenViewer> viewer = new support::OffscreenViewer(400, 300);
    osg::ref_ptr<Map3DManipulator> manipulator = new Map3DManipulator(viewer);
    support::Mouse mouse{*viewer};
    osg::ref_ptr<osg::Group> root;
    // Does not own the map node; the scene under root keeps it alive.
    MapNode* mapNode = nullptr;
};

// The parameter pairs the options with a pattern for the one label that they should produce.
struct Readout : MapHelper, WithParamInterface<std::pair<Texts, const char*>>
{};

TEST_P(Readout, ShowsThePlaceUnderTheMouseUntilItLeavesTheGlobe)
{
    Texts arguments = GetParam().first;
    arguments.push_back(map);
    ASSERT_TRUE(load(arguments));
    // The middle of the 400 by 300 window looks at longitude 10, latitude 20; the corner used
    // further down misses the globe.
    mouse.moveTo({200, 150});
    EXPECT_THAT(labels(), ElementsAre(ContainsRegex(GetParam().second)));
    mouse.moveTo({2, 2});
    EXPECT_THAT(labels(), ElementsAre(""));
}

// The patterns accept both sides of the round value, as the pick may give 9.99 as well as 10.0. A
// format option is enough without --coords, and --dms or --mgrs wins over --dd.
INSTANTIATE_TEST_SUITE_P(MapHelper, Readout,
                         Values(std::pair(Texts{"--coords"},
                                          R"(^(10\.0|9\.9)[0-9]+, (20\.0|19\.9)[0-9]+, .* m$)"),
                                std::pair(Texts{"--coords", "--dd"}, R"(^(20\.0|19\.9)[0-9]+°N)"),
                                std::pair(Texts{"--dd", "--dms"}, "^(20°0|19°5).'"),
                                std::pair(Texts{"--dd", "--mgrs"}, "^32Q PH ")));

TEST_F(MapHelper, KeysHideTheCanvasAndShowTheStatistics)
{
    ASSERT_TRUE(load({map, "--monitor"}));
    EXPECT_THAT(log.warnings(), IsEmpty()) << "the view's own camera manipulator is not to be warned of";
    EXPECT_THAT(labels(), ElementsAre(MatchesRegex("Memory in use: [1-9][0-9]+ MiB")));
    type('y');
    EXPECT_EQ(canvas().getNodeMask(), 0u);
    // The statistics key must not bring back the canvas that the other key has hidden.
    type('u');
    EXPECT_TRUE(viewer->getViewerStats()->collectStats("frame_rate"));
    EXPECT_EQ(canvas().getNodeMask(), 0u);
    type('y');
    EXPECT_EQ(canvas().getNodeMask(), ~0u);
}

TEST_F(MapHelper, WithoutAMapTheViewIsLeftAlone)
{
    const std::string model = folder.write("model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_FALSE(load({"--coords"}));
    EXPECT_FALSE(load({model}));
    // Each path here is taken as the value of the option before it, so no map is left to load.
    EXPECT_FALSE(load({"--kml", map, "--path", map, "--extension", map, "--out-earth", map}));
    EXPECT_FALSE(load({folder.file("missing.earth")}));
    EXPECT_FALSE(load({folder.write("cut.earth", "<map><image")}));
    // One message for each of the five loads, in their order; the log keeps adding up over the
    // test.
    EXPECT_THAT(log.warnings(),
                ElementsAre(HasSubstr("No earth file."), HasSubstr("does not contain a MapNode"),
                            HasSubstr("No earth file."), HasSubstr("missing.earth\": there is no such file"),
                            HasSubstr("cut.earth\": line 1")));
    EXPECT_THAT(viewer->getEventHandlers(), IsEmpty());

    // Without a manipulator the map still loads, with a warning.
    viewer->setCameraManipulator(nullptr);
    ASSERT_TRUE(load({map}));
    EXPECT_THAT(log.warnings().back(), HasSubstr("Helper used before installing an EarthManipulator"));
}

TEST_F(MapHelper, BadOptionValuesAreReportedAndTheRestLoads)
{
    // The last --uniform lacks its upper limit, so only the slider for "a" appears. None of the
    // other bad values stops the map from loading.
    ASSERT_TRUE(load({map, "--kml", "lost.kml", "--path", "lost.path", "--images", "lost-folder",
                      "--extension", "unknown", "--out-earth", folder.file("lost/out.earth"), "--uniform",
                      "a", "0", "1", "--uniform", "b", "0"}));
    for (const char* message : {"[osgEarth]  Failed to load lost.kml\n", "Cannot follow lost.path",
                                "Cannot read lost-folder", "Failed to write", "--uniform needs"})
        EXPECT_THAT(log.text(), HasSubstr(message));
    // A path that cannot be followed leaves the former manipulator in place.
    EXPECT_EQ(viewer->getCameraManipulator(), manipulator);
    EXPECT_THAT(mapNode->getExtensions(), IsEmpty());
    EXPECT_THAT(labels(), ElementsAre("a", "0"));
}

TEST_F(MapHelper, AFolderOfImagesMakesAMapThatCanBeInspectedAndWritten)
{
    folder.write("images/notes.txt", "");
    for (const char* name : {"images/b.TIFF", "images/a.tif", "images/c.img"})
        std::filesystem::copy_file(support::builtFile("data/ridge-imagery.tif"), folder.file(name));
    // The list may be split by commas or semicolons, with blanks and empty entries, and case does
    // not matter: a.tif and b.TIFF match, c.img and notes.txt do not. The layers come sorted by
    // name, not in the order of copying.
    ASSERT_TRUE(load({"--images", folder.file("images"), "--image-extensions", " tiff ,; tif;", "--inspect",
                      "--out-earth", folder.file("out.earth")}));
    const auto ridge = StartsWith("x -84.41375 to ");
    EXPECT_THAT(labels(), ElementsAre("image", "a.tif", ridge, "image", "b.TIFF", ridge));

    // Reads back the written map and adds the folder again. Without a list of extensions the
    // folder yields only a.tif, so the names are the two from the file and then one more.
    ASSERT_TRUE(load({folder.file("out.earth"), "--images", folder.file("images")}));
    Texts names;
    for (const auto& layer : mapNode->getMap()->getImageLayers())
        names.push_back(layer->getEnabled() ? layer->getName() : "disabled");
    EXPECT_THAT(names, ElementsAre("a.tif", "b.TIFF", "a.tif"));
}

TEST_F(MapHelper, ASliderSetsItsUniformAndLeavesTheCameraAlone)
{
    ASSERT_TRUE(load({map, "--uniform", "gain", "-1", "3", "--uniform", "bias", "5", "6"}));
    // A slider starts at the lower end of its range, even where zero lies inside it.
    EXPECT_THAT(labels(), ElementsAre("gain", "-1", "bias", "5"));
    viewer->settle();
    const osg::Vec3d eye = manipulator->getMatrix().getTrans();
    const auto metresMoved = [&] { return (manipulator->getMatrix().getTrans() - eye).length(); };

    // The drag goes on to the window's right edge, where the value stops at its limit of 3.
    mouse.drag(controls<HSliderControl>()[0]->getBounds().centre(), {390, 200});
    mouse.moveTo({2, 2});
    mouse.turnWheel();
    viewer->frame();
    float gain = 0;
    root->getStateSet()->getUniform("gain")->get(gain);
    EXPECT_EQ(gain, 3);
    EXPECT_LT(metresMoved(), 1);

    // The counterpart: a drag that starts away from the slider does move the camera, so the small
    // distance above is not due to input that never arrives.
    mouse.drag({200, 150}, {250, 180});
    EXPECT_GT(metresMoved(), 1e5);
}

TEST_F(MapHelper, TheKMLListTogglesNodesAndFliesToViewpoints)
{
    const std::string kml = folder.write("site.kml", R"(<kml><Folder><name> Site </name>
        <Placemark><visibility>0</visibility><Point><coordinates>30,40</coordinates></Point>
        <LookAt><longitude>30</longitude><latitude>40</latitude><range>2e7</range></LookAt></Placemark>
        </Folder></kml>)");
    ASSERT_TRUE(load({"--kml", kml, "--kmlui", map}));
    ASSERT_THAT(labels(), ElementsAre("Site", "<unnamed>"));
    const Rect name = controls<LabelControl>()[1]->getBounds();
    // One level of nesting indents a row by 20 pixels.
    EXPECT_EQ(name.left - controls<LabelControl>()[0]->getBounds().left, 20);

    // The KML hangs below the map node as its last child, shown only within 50000 m.
    auto& whenNear = dynamic_cast<osg::LOD&>(*mapNode->getChild(mapNode->getNumChildren() - 1));
    EXPECT_EQ(whenNear.getMaxRange(0), 50000);
    const osg::Node* placemark = whenNear.getChild(0)->asGroup()->getChild(0)->asGroup()->getChild(0);
    // The second check box belongs to the placemark, which starts hidden because its visibility is
    // 0.
    mouse.click(controls<CheckBoxControl>()[1]->getBounds().centre());
    EXPECT_EQ(placemark->getNodeMask(), ~0u);

    mouse.click(name.centre());
    // The click only starts the flight, so the manipulator is still on its way here.
    EXPECT_TRUE(manipulator->isSettingViewpoint());
}

TEST_F(MapHelper, HandlersOutliveWhatTheyActOn)
{
    osg::ref_ptr<osg::Node> node = new osg::Node;
    const osg::ref_ptr<ControlEventHandler> toggle = new ToggleNodeHandler(node);
    const osg::ref_ptr<ControlEventHandler> fly = new ClickViewpointHandler2(Viewpoint(), manipulator);
    // Observers again, so that the test itself keeps neither object alive.
    const osg::observer_ptr<osg::Referenced> formerNode = node.get(), formerManipulator = manipulator.get();
    viewer->setCameraManipulator(nullptr);
    manipulator = nullptr;
    node = nullptr;
    // Holds only if the handlers own neither the node nor the manipulator; an owning pointer in
    // either would fail here.
    EXPECT_FALSE(formerNode.valid() || formerManipulator.valid());

    // Nothing is left to act on, and both calls simply have to return.
    toggle->onValueChanged(nullptr, true);
    fly->onClick(nullptr);
}

TEST_F(MapHelper, OptionsReachTheCameraAndTheMapNode)
{
    // Each line gives a time, a position and a rotation as a quaternion.
    const std::string path = folder.write("flight.path", "0 0 0 2e7 0 0 0 1\n9 0 0 3e7 0 0 0 1\n");
    ASSERT_TRUE(load({map, "--path", path, "--ortho", "--autoclip", "--logdepth2", "--logdepth",
                      "--contourmap", "--ocean", "--extension", "sky_simple", "--shadows"}));
    EXPECT_TRUE(dynamic_cast<osgGA::AnimationPathManipulator*>(viewer->getCameraManipulator()));
    // This element is 1 in an orthographic matrix and 0 in a perspective one.
    EXPECT_EQ(viewer->getCamera()->getProjectionMatrix()(3, 3), 1);
    EXPECT_TRUE(dynamic_cast<AutoClipPlaneCullCallback*>(mapNode->getCullCallback()));
    // Both depth options are given, and only the vertex-only kind may be installed.
    EXPECT_THAT(log.text(), AllOf(HasSubstr("(vertex-only)"), Not(HasSubstr("(precise)"))));
    EXPECT_FALSE(mapNode->getMap()->getImageLayers()[0]->getVisible());

    Texts extensions;
    for (const auto& extension : mapNode->getExtensions())
        extensions.push_back(extension->getName());
    EXPECT_THAT(extensions, ElementsAre("contourmap", "ocean_simple", "sky_simple"));

    EXPECT_TRUE(dynamic_cast<ShadowCaster*>(mapNode->getParent(0)));
    EXPECT_TRUE(root->containsNode(mapNode->getParent(0)) && root->containsNode(&canvas()));
}

TEST_F(MapHelper, AParentlessMapNodeKeepsItsShadowCasterInTheScene)
{
    // With a root the caster goes between that root and the map node. Without one the map node is
    // itself the top, and the caster goes below it, above the terrain.
    for (const bool hasRoot : {true, false}) {
        const osg::ref_ptr<MapNode> parentless = new MapNode;
        const osg::ref_ptr<osg::Group> scene = hasRoot ? new osg::Group : parentless.get();
        ArgumentList arguments({"program", "--shadows"});
        MapNodeHelper2().parse(parentless, arguments.parser(), viewer, hasRoot ? scene.get() : nullptr);

        // The path runs from the topmost node down to the terrain, so index 1 is the node right
        // below the scene's top.
        const osg::NodePath path = parentless->getTerrainEngine()->getParentalNodePaths().at(0);
        EXPECT_EQ(path.at(0), scene);
        EXPECT_TRUE(dynamic_cast<ShadowCaster*>(path.at(1)));
        // Only the program's name is left, so --shadows was consumed.
        EXPECT_EQ(arguments.parser().argc(), 1);
    }
}

} // namespace
