/*
 * Feeds a camera a repeatable stream of random input and host calls, and checks after each frame
 * that its matrix holds only finite numbers. One seeded generator supplies it all: pixels that may
 * lie outside the window, and arguments that include infinities, NaN and degenerate matrices. Four
 * events, sometimes a host call, and an uneven step of the clock make up a frame. Nothing is reset
 * in between, so damage done by one call can still show up in a later frame.
 */
#include "manipulator/CameraRig.h"
#include "support/CapturedLog.h"

#include <random>

using namespace camera_test;
using osgEarth::Util::TetherMode;

namespace {

/// Each frame draws the sample map, which ThreadSanitizer makes some forty times slower: the full count took
/// seven minutes of a ten-minute limit on a loaded machine. A fifth of it still sends every kind of event
/// thousands of times.
#ifdef __SANITIZE_THREAD__
constexpr int kEventsOnTheGlobe = 20000;
#else
constexpr int kEventsOnTheGlobe = 100000;
#endif

/// Does to a camera whatever a user or a host could, however senseless.
class Monkey
{
public:
    Monkey(CameraRig& rig, const Place& site) : _rig(rig), _camera(*rig.camera), _site(site)
    {
        // Default member initializers run before this body, so the vehicle exists here although
        // the initializer list does not name it.
        rig.designRoot->addChild(_vehicle);
    }

    void sendEvent()
    {
        const osg::Vec2f pixel(between(-50.0, 450.0), between(-50.0, 350.0));
        // Cases 0 to 3 get one event in eight each; the other four values fall to the default, so
        // half of all events are drags.
        switch (_random() % 8) {
        case 0:
            return _rig.sendWheel(pixel, oneOf({Event::SCROLL_UP, Event::SCROLL_UP, Event::SCROLL_DOWN}));
        case 1:
            return _rig.sendKey(oneOf({Event::KEYDOWN, Event::KEYUP}), Event::KEY_Left + int(_random() % 4));
        case 2:
            return _rig.sendTouch(oneOf({Event::TOUCH_MOVED, Event::TOUCH_MOVED, Event::TOUCH_ENDED}),
                                  {pixel, oneOf({pixel, CameraRig::kMiddle})});
        case 3:
            _rig.send(oneOf({Event::PUSH, Event::RELEASE, Event::DOUBLECLICK, Event::MOVE}), pixel,
                      buttons());
            return;
        default:
            _rig.send(Event::DRAG, pixel, buttons());
        }
    }

    void callAsHost()
    {
        osg::Camera& lens = *_rig.viewer->getCamera();
        // Arguments are drawn inside the lambdas, so only the call that is picked takes numbers
        // from the generator.
        const std::function<void()> calls[] = {
            [&] { _camera.pan(number(), number()); },
            [&] { _camera.rotate(number(), number()); },
            [&] { _camera.zoom(number(), number()); },
            [&] { _camera.setDistance(number()); },
            [&] { _camera.setByMatrix(frame()); },
            [&] { _camera.setByInverseMatrix(frame()); },
            [&] { _camera.setByLookAt(point(), point(), point()); },
            [&] { _camera.setViewpoint(viewpoint(), number()); },
            [&] { _camera.setViewpoint(viewpoint(), 0.0); },
            [&] { _rig.jumpTo(_site, between(0.0, 360.0), between(-90.0, 0.0), between(0.0, 3000.0)); },
            [&] {
                // Two nulls in three choices mean that a tether is more often released than set.
                _camera.setTetherNode(oneOf<osg::Node*>({_vehicle, nullptr, nullptr}), number());
            },
            [&] { _camera.getSettings()->setTetherMode(static_cast<TetherMode>(_random() % 3)); },
            [&] { _vehicle->setMatrix(frame()); },
            [&] { _camera.SetLockMode(_random() % 3 == 0, point()); },
            [&] { _camera.recalculateCenter(); },
            [&] {
                // Width and height are drawn apart, so either may be zero alone. A degenerate
                // viewport or projection stays until a later call replaces it.
                lens.setViewport(0, 0, oneOf({400, 400, 0}), oneOf({300, 300, 0}));
            },
            [&] { lens.setProjectionMatrixAsOrtho(-1.0, 1.0, -1.0, 1.0, 0.0, 1e7); },
            [&] {
                lens.setProjectionMatrixAsPerspective(oneOf({30.0, 90.0, 0.0}), 1.3, 1.0, 1e7);
            }};
        calls[_random() % std::size(calls)]();
    }

    double between(double low, double high) { return std::uniform_real_distribution(low, high)(_random); }

private:
    // Each entry has about the same chance, so repeating one gives it weight: {400, 400, 0} yields
    // 0 a third of the time. The list must not be empty, as its size is the divisor.
    template <typename T>
    T oneOf(std::initializer_list<T> choices)
    {
        return choices.begin()[_random() % choices.size()];
    }

    // These are button masks: 5 is left and right (1 | 4) held together.
    int buttons() { return oneOf({1, 1, 2, 4, 5}); }

    double number()
    {
        // Three draws in four are ordinary. The fourth picks one of six extremes, so NaN turns up
        // about once in 24.
        return _random() % 4 ? between(-1.0, 1.0) : oneOf<double>({0.0, -1.0, 1e-300, 1e300, INFINITY, NAN});
    }

    osg::Vec3d point()
    {
        const osg::Vec3d nearby = _rig.worldOf(_site, number() * 1000.0);
        return oneOf({nearby, nearby, _rig.eye(), _rig.focalPoint(), -_rig.focalPoint(), osg::Vec3d()});
    }

    osg::Matrixd frame()
    {
        // The factor on y may be zero, negative or NaN, which makes the matrix singular, mirrored
        // or unusable.
        return osg::Matrixd::scale(1.0, number(), 1.0) * osg::Matrixd::rotate(3.0 * number(), point()) *
               osg::Matrixd::translate(point());
    }

    Viewpoint viewpoint()
    {
        Viewpoint viewpoint("", 0.0, 0.0, 0.0, 180.0 * number(), 90.0 * number(), 1e4 * number());
        viewpoint.focalPoint().mutableValue().fromWorld(_rig.map->getMapSRS(), point());
        viewpoint.positionOffset() = osg::Vec3d(number(), 0.0, 0.0);
        return viewpoint;
    }

    CameraRig& _rig;
    Map3DManipulator& _camera;
    Place _site;
    osg::ref_ptr<osg::MatrixTransform> _vehicle = new osg::MatrixTransform;
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 _random{2024};
};

void expectFiniteAfterRandomEvents(CameraRig& rig, const Place& site, int events)
{
    constexpr int kEventsPerFrame = 4;
    rig.lookAt(site, 0.0, -45.0, 2000.0);
    const support::CapturedLog refusedViewpoints;
    Monkey monkey(rig, site);

    for (int sent = 0; sent < events; sent += kEventsPerFrame) {
        for (int event = 0; event < kEventsPerFrame; ++event)
            monkey.sendEvent();
        if (monkey.between(0.0, 1.0) < 0.4)
            monkey.callAsHost();
        rig.now += monkey.between(0.0, 0.1);
        rig.step();

        const osg::Matrixd matrix = rig.camera->getMatrix();
        // The check follows each frame, so a failure stops the run at the first bad one. The count
        // printed leaves out the four events of that frame.
        ASSERT_TRUE(std::all_of(matrix.ptr(), matrix.ptr() + 16, [](double x) { return std::isfinite(x); }))
            << "after " << sent << " events";
    }
}

} // namespace

TEST(RandomInput, NeverLeavesANaNInTheMatrixOnTheGlobe)
{
    CameraRig rig(loadSampleMap());
    expectFiniteAfterRandomEvents(rig, {-84.25, 36.59}, kEventsOnTheGlobe);
}

TEST(RandomInput, NeverLeavesANaNInTheMatrixOnAProjectedMap)
{
    CameraRig rig(createProjectedMap());
    expectFiniteAfterRandomEvents(rig, kSite, 20000);
}
