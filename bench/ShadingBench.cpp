// What composing programs costs for each drawable, and what the sky costs for each frame.

#include "earth/shading/VirtualProgram.h"
#include "support/EffectScene.h"
#include "support/Ratio.h"

using namespace osgEarth;

namespace {

double secondsPerFrame(const std::string& name, support::OffscreenViewer& viewer)
{
    // Settles first, so that loading is not timed as part of a frame.
    viewer.settle();
    viewer.picture(); // Waits for the frames that the driver has queued.
    return bench::secondsPerCall(name, [&] { viewer.picture(); });
}

/// Tiny squares that each change the state, as terrain tiles do.
osg::ref_ptr<osg::Group> createManyDrawables()
{
    osg::ref_ptr<osg::Group> group = new osg::Group;
    for (int i = 0; i < 2000; ++i) {
        osg::Geometry* square = osg::createTexturedQuadGeometry({0, 0, -100}, osg::X_AXIS, osg::Y_AXIS);
        // A value of its own for each square keeps the state sets different, so that the state
        // changes between drawables and its cost shows 2000 times a frame.
        square->getOrCreateStateSet()->addUniform(new osg::Uniform("shade", float(i)));
        group->addChild(square);
    }
    return group;
}

// Draws one scene twice in the same viewer, first with a plain program and then with a composed
// one. The order matters, because the second step changes the state set that the first one timed.
double composedOverPlainProgram()
{
    const osg::ref_ptr<osg::Group> scene = createManyDrawables();
    support::OffscreenViewer viewer;
    viewer.setSceneData(scene);

    const osg::ref_ptr<osg::Program> plain = new osg::Program;
    plain->addShader(new osg::Shader(
        osg::Shader::VERTEX, "void main() { gl_Position = ftransform(); gl_FrontColor = gl_Color; }"));
    plain->addShader(new osg::Shader(
        osg::Shader::FRAGMENT, "uniform float shade; void main() { gl_FragColor = gl_Color * shade; }"));
    scene->getOrCreateStateSet()->setAttribute(plain);
    const double plainSeconds = secondsPerFrame("program/plain", viewer);

    // The function multiplies by the same uniform as the plain fragment shader, so both versions
    // do like work for each pixel.
    VirtualProgram::getOrCreate(scene->getStateSet())
        ->setFunction("dim", "uniform float shade; void dim(inout vec4 color) { color *= shade; }",
                      ShaderComp::LOCATION_FRAGMENT_COLORING);
    return secondsPerFrame("program/composed", viewer) / plainSeconds;
}

double skyOverHeadlight()
{
    support::EffectScene scene;
    support::MapViewer viewer(scene.mapNode, 1024, 768);
    viewer.aimAt({0, 0, 10000}, 0, -10);
    const double headlightSeconds = secondsPerFrame("light/headlight", viewer);
    // The sky joins the scene only after the headlight is timed. The camera stays where it was, so
    // both frames show the same view.
    scene.extend("sky_simple", {{"hours", "12"}});
    return secondsPerFrame("light/sky", viewer) / headlightSeconds;
}

} // namespace

int main()
{
    bench::reportAtMost("composed_over_plain_program", composedOverPlainProgram(), 1.5);
    bench::reportAtMost("sky_over_headlight_frame", skyOverHeadlight(), 2.0);
}
