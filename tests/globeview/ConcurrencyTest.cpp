// Everything that uses a thread, at once. It is meant above all for the tsan preset.

#include "earth/terrain/MapNode.h"
#include "globeview/IGlobeViewFactory.h"
#include "globeview/TestHost.h"
#include "helpers/CGraphRoot.h"
#include "highlight/IHighLightManager.h"
#include "host/model/ElementRef.h"
#include "manipulator/Map3DManipulator.h"
#include "support/Desktop.h"
#include "terrainhide/CModifyTerrain.h"

#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osgViewer/Viewer>

#include <future>

using namespace osgEarth;
using kvx::designfile::model::ElementRef;

namespace {

/// Calls a function over and over on a thread of its own, for as long as it lives.
class Repeater
{
public:
    explicit Repeater(std::function<void(int turn)> function)
        : _thread([this, function = std::move(function)] {
              for (int turn = 0; !_stopping; ++turn) {
                  function(turn);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {}

    ~Repeater()
    {
        _stopping = true;
        _thread.join();
    }

private:
    std::atomic<bool> _stopping{false};
    std::thread _thread;
};

class Concurrency : public TestHost
{
public:
    /// Requests from other threads go to the view that stays, as a host must not hand out one that is
    /// closing.
    kvx::views::view::IViewPort* GetActiveViewPort() override { return _staying; }

protected:
    Concurrency() { _staying = &openMap(); }
    ~Concurrency() override { _staying = nullptr; }

    CGlobeViewPort& openMap()
    {
        return open("<map><image driver='gdal' url='" + support::builtFile("data/world.tif") +
                    "'/><elevation driver='gdal' url='" + support::builtFile("data/relief.tif") +
                    "'/></map>");
    }

    static MapNode* mapOf(CGlobeViewPort& view) { return MapNode::get(view.GetEarthRoot()); }

    static GeoPoint placeOf(int round) { return {SpatialReference::get("wgs84"), 40.0 * round, 30.0, 0.0}; }

    static void jumpTo(CGlobeViewPort& view, const GeoPoint& place)
    {
        beforeNextFrame(view, [&] {
            dynamic_cast<Util::Map3DManipulator&>(*view.GetViewer()->getCameraManipulator())
                .setViewpoint(Viewpoint("", place.x(), place.y(), 0.0, 0.0, -60.0, 500e3));
        });
    }

    osg::ref_ptr<osg::Node> addElement(const GeoPoint& place)
    {
        osg::Vec3d world;
        place.toWorld(world);
        const osg::ref_ptr<osg::MatrixTransform> root =
            new osg::MatrixTransform(osg::Matrixd::translate(world));
        root->addChild(new osg::ShapeDrawable(new osg::Box({}, 50e3f)));
        _elements.emplace_back(new ElementRef(root));
        CGraphRoot::SetGraphFlag(*root);
        beforeNextFrame(*_staying, [&] { _staying.load()->GetDesignRoot()->addChild(root); });
        return root;
    }

    /// The pagers go on loading during the pause.
    static void hideInAPause(std::initializer_list<CGlobeViewPort*> views, const GeoPoint& place, bool hide)
    {
        IGlobeViewFactory::SuspendOnFramed(true);
        for (CGlobeViewPort* view : views) {
            if (hide)
                CModifyTerrain::HideRadiusTile(mapOf(*view), place, 100e3);
            else
                CModifyTerrain::Reset(mapOf(*view));
        }
        IGlobeViewFactory::SuspendOnFramed(false);
    }

    std::atomic<CGlobeViewPort*> _staying{nullptr};

private:
    std::vector<osg::ref_ptr<ElementRef>> _elements;
};

TEST_F(Concurrency, PagingHidingHighlightingPausingAndClosingGoOnAtOnce)
{
    constexpr int kRounds = 4, kPausesPerRound = 12;
    CGlobeViewPort& staying = *_staying;
    osg::NodeList nodes;
    for (int round = 0; round < kRounds; ++round)
        nodes.push_back(addElement(placeOf(round)));

    IHighLightManager& highlights = *GetHighLightManager();
    {
        const Repeater selecting([&](int turn) {
            highlights.ClearHighLight();
            highlights.HighLight(nodes, true, L"default");
            highlights.SetTransparent(nodes, turn % 2 == 0);
        });
        const Repeater hovering([&](int turn) {
            highlights.ClearHit();
            highlights.HighLightHit({nodes[turn % nodes.size()]}, L"default");
        });

        for (int round = 0; round < kRounds; ++round) {
            CGlobeViewPort& passing = openMap();
            jumpTo(staying, placeOf(round));
            jumpTo(passing, placeOf(round));
            for (int pause = 0; pause < kPausesPerRound; ++pause) {
                hideInAPause({&staying, &passing}, placeOf(round), pause % 3 != 2);
                beforeNextFrame(staying);
                beforeNextFrame(passing);
            }
            jumpTo(passing, placeOf(round + 1)); // so that it closes with tiles on their way
            close(passing);
        }
    }

    highlights.ClearHighLight();
    highlights.ClearTransparent();
    settle(staying);
    EXPECT_TRUE(highlights.GetHighLightNodes().empty());
}

} // namespace
