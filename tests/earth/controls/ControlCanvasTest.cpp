/*
 * Draws a canvas of controls in an offscreen viewer of 400 by 200 pixels, plays mouse gestures on
 * it, and checks the events, the layout and the pixels. The fixture puts a grid of two rows on the
 * canvas and draws one frame, which gives the controls the bounds that the tests aim at. A
 * Recorder notes what the controls report, and a Bystander what the canvas leaves for other
 * handlers, so a gesture can be followed to whichever side took it. Window positions count y
 * downwards, while picture rows count from the bottom.
 */
#include "earth/controls/ControlCanvas.h"

#include "earth/controls/CheckBoxControl.h"
#include "earth/controls/Container.h"
#include "earth/controls/HSliderControl.h"
#include "earth/controls/LabelControl.h"
#include "support/Mouse.h"
#include "support/OffscreenViewer.h"

#include <gmock/gmock.h>
#include <osg/ComputeBoundsVisitor>
#include <osg/PolygonMode>
#include <osg/ShapeDrawable>

using namespace osgEarth::Util::Controls;
using osgEarth::Symbology::Color;
using testing::ElementsAre;
using testing::IsEmpty;
using Event = osgGA::GUIEventAdapter;

namespace {

// Both kinds of value go into one list in the order of arrival, a check box's false as 0 and true
// as 1. One Recorder can thus serve the check box, the slider and the link.
struct Recorder : ControlEventHandler
{
    void onClick(Control*) override { ++clicks; }
    void onValueChanged(Control*, bool value) override { values.push_back(value); }
    void onValueChanged(Control*, double value) override { values.push_back(value); }

    int clicks = 0;
    std::vector<double> values;
};

/// Stands where a camera manipulator does, and notes the buttons and wheel turns that are left for it.
struct Bystander : osgGA::GUIEventHandler
{
    using osgGA::GUIEventHandler::handle;
    bool handle(const Event& event, osgGA::GUIActionAdapter&) override
    {
        // Events already marked as handled are skipped, so the list holds just what the canvas let
        // through. Event types are single bits, which allows one mask for the four. Plain moves
        // are left out, as tests move the pointer merely to aim.
        if (!event.getHandled() &&
            (event.getEventType() & (Event::PUSH | Event::DRAG | Event::RELEASE | Event::SCROLL)))
            seen.push_back(event.getEventType());
        // Claims nothing, so listening does not change what happens to the event.
        return false;
    }

    std::vector<Event::EventType> seen;
};

// Members are initialised in the order of their declaration, and that order counts: the mouse and
// the canvas need the viewer, and the check box and the slider need the recorder.
class Canvas : public testing::Test
{
protected:
    Canvas()
    {
        viewer.getCamera()->setClearColor({0.2f, 0.4f, 0.6f, 1});
        viewer.addEventHandler(bystander);
        root->addChild(canvas);
        viewer.setSceneData(root);

        slider->setHorizFill(true, 214);
        slider->showValueIn(value);
        link->addEventHandler(recorder);
        link->setActiveColor(Color(0, 0, 1));
        grid->addControls({checkBox, link});
        grid->addControls({new CheckBoxControl(false), slider, value});
        grid->setBackColor(Color(0, 0, 0, 0.5f));
        grid->setAbsorbEvents(true);
        canvas->addControl(grid);
        // The layout is worked out when a frame is drawn. Without this one getBounds() would not
        // yet tell where the controls are.
        viewer.frame();
    }

    // Draws no frame, so the caller must do so before it reads the label's bounds.
    LabelControl* addCornerLabel(const std::string& text)
    {
        auto* label = new LabelControl(text);
        label->setHorizAlign(Control::ALIGN_RIGHT);
        label->setVertAlign(Control::ALIGN_BOTTOM);
        label->setBackColor(Color(0, 0, 0));
        canvas->addControl(label);
        return label;
    }

    support::OffscreenViewer viewer{400, 200};
    support::Mouse mouse{viewer};
    osg::ref_ptr<osg::Group> root = new osg::Group;
    ControlCanvas* canvas = ControlCanvas::getOrCreate(&viewer);
    osg::ref_ptr<Bystander> bystander = new Bystander;
    osg::ref_ptr<Recorder> recorder = new Recorder;
    Grid* grid = new Grid;
    CheckBoxControl* checkBox = new CheckBoxControl(true, recorder);
    LabelControl* link = new LabelControl("Fly to Zürich, quickly", 14);
    HSliderControl* slider = new HSliderControl(10, 30, 10, recorder);
    LabelControl* value = new LabelControl;
    // A point of the window with no control under it.
    const osg::Vec2f scenePoint{50, 150};
};

TEST_F(Canvas, AClickNeedsPressAndReleaseOnTheSameControl)
{
    // The box starts checked, so a full click reports false. The two drags each have just one end
    // on the box; if either counted as a click, a second value would be in the list.
    mouse.click(checkBox->getBounds().centre());
    mouse.drag(checkBox->getBounds().centre(), scenePoint);
    mouse.drag(scenePoint, checkBox->getBounds().centre());
    EXPECT_THAT(recorder->values, ElementsAre(false));

    mouse.click(link->getBounds().centre());
    EXPECT_EQ(recorder->clicks, 1);
}

TEST_F(Canvas, ASliderFollowsThePointerAndStopsAtItsEnds)
{
    EXPECT_EQ(value->getText(), "10");
    // The slider runs from 10 to 30, so its centre stands for 20. Its 20 units span 200 pixels, so
    // 50 pixels to the right add 5 and give 25. The 100 pixels downwards take the pointer off the
    // slider, yet the drag still holds and the height has no effect.
    mouse.drag(slider->getBounds().centre(), slider->getBounds().centre() + osg::Vec2f(50, 100));
    EXPECT_NEAR(recorder->values.back(), 25, 0.01);
    EXPECT_EQ(value->getText(), "25");

    // Far past the right end, where the value must stop at exactly 30.
    mouse.drag(slider->getBounds().centre(), {399, 0});
    EXPECT_EQ(recorder->values.back(), 30);
}

TEST_F(Canvas, AGestureBelongsToWhereItBegan)
{
    // A spot on the grid's own edge, beside its controls. It is taken because the grid absorbs
    // events, not because a control is there.
    const osg::Vec2f padding(2, 2);
    // Pressed on the grid and released over the scene: the release must not reach the bystander
    // either, or a camera would see the end of a drag that it never saw begin.
    mouse.drag(padding, scenePoint);
    mouse.moveTo(value->getBounds().centre());
    mouse.turnWheel();
    EXPECT_THAT(bystander->seen, IsEmpty());

    // The other way round, the whole gesture goes to the scene, and the slider under the release
    // does not move.
    mouse.drag(scenePoint, slider->getBounds().centre());
    EXPECT_THAT(bystander->seen, ElementsAre(Event::PUSH, Event::DRAG, Event::RELEASE));
    EXPECT_THAT(recorder->values, IsEmpty());
}

TEST_F(Canvas, WhatIsHiddenOrEmptyOrOnlyTextAbsorbsNothing)
{
    // Told to absorb events, but with no children it covers no area that could do so.
    auto* emptyBox = new VBox;
    emptyBox->setAbsorbEvents(true);
    emptyBox->setVertAlign(Control::ALIGN_BOTTOM);
    canvas->addControl(emptyBox);
    addCornerLabel("readout");
    viewer.frame();

    // The bottom corners of the window: the left one for the empty box, the right one for the
    // label, which was not told to absorb.
    for (const osg::Vec2f point : {osg::Vec2f(2, 198), osg::Vec2f(398, 198)}) {
        mouse.moveTo(point);
        mouse.turnWheel();
    }
    // Hides the whole canvas, so that even the grid, which does absorb, must let the wheel
    // through.
    canvas->setNodeMask(0);
    mouse.moveTo(checkBox->getBounds().centre());
    mouse.turnWheel();
    // One wheel turn for each of the two corners and one over the hidden check box.
    EXPECT_EQ(bystander->seen.size(), 3u);
}

TEST_F(Canvas, ControlsKeepToTheirCornerAndStack)
{
    // The first label added keeps the corner, and the next one is stacked above it. With y counted
    // downwards, "above" means that the upper one's bottom is no greater than the lower one's top.
    const LabelControl* lower = addCornerLabel("36°35'24.0\"N, 552 m");
    const LabelControl* upper = addCornerLabel("second");
    viewer.frame();
    EXPECT_EQ(lower->getBounds().right, 400);
    EXPECT_EQ(lower->getBounds().bottom, 200);
    EXPECT_LE(upper->getBounds().bottom, lower->getBounds().top);

    // Changed without a word to the canvas: the next frame has to notice the new size and lay the
    // controls out again.
    viewer.getCamera()->setViewport(0, 0, 360, 150);
    const auto picture = viewer.picture();
    EXPECT_EQ(lower->getBounds().right, 360);
    // The picture's bottom right pixel, which the label's opaque black background must cover right
    // up to the edge.
    EXPECT_EQ(picture->getColor(359, 0), osg::Vec4(0, 0, 0, 1));
}

TEST_F(Canvas, TextIsDrawnAndTheHoveredControlLightsUp)
{
    const auto before = viewer.picture();
    mouse.moveTo(link->getBounds().centre());
    const auto hovered = viewer.picture();
    support::keepPicture(*hovered, "controls");
    const Rect& bounds = link->getBounds();
    // Taken at the corner of the link, where its background shows and not a letter. As the picture
    // is 200 rows high and counts from the bottom, a top of 0 would be row 199. The blue is the
    // active colour set by the fixture.
    EXPECT_EQ(hovered->getColor(unsigned(bounds.left), unsigned(199 - bounds.top)), osg::Vec4(0, 0, 1, 1));

    mouse.moveTo(scenePoint);
    // No font must look the same as a font never set. The equal picture also shows that the
    // highlight went when the pointer left.
    link->setFont(nullptr);
    EXPECT_EQ(support::countDifferentPixels(*before, *viewer.picture()), 0);
    link->setForeColor(Color(1, 0, 0));
    // A new text colour can change pixels only where letters are drawn, so this proves that there
    // are letters.
    EXPECT_GT(support::countDifferentPixels(*before, *viewer.picture(), 100), 150);
}

TEST_F(Canvas, NeitherTouchesTheSceneNorIsTouchedByIt)
{
    const auto plain = viewer.picture();

    // A scene that is out of sight, under state that would spoil the controls.
    const osg::ref_ptr<osg::Node> ball = new osg::ShapeDrawable(new osg::Sphere({0, 0, 500}, 1));
    root->addChild(ball);
    const osg::ref_ptr<osg::Program> red = new osg::Program;
    // Would paint everything it reaches plain red.
    red->addShader(
        new osg::Shader(osg::Shader::FRAGMENT, "void main() { gl_FragColor = vec4(1, 0, 0, 1); }"));
    // OVERRIDE forces a setting on all that is drawn below the camera, unless a node protects its
    // own. The controls therefore have to guard their state and cannot merely set it.
    constexpr auto kForced = osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE;
    osg::StateSet& state = *viewer.getCamera()->getOrCreateStateSet();
    state.setAttribute(red, kForced);
    state.setAttribute(new osg::PolygonMode(osg::PolygonMode::FRONT_AND_BACK, osg::PolygonMode::LINE),
                       kForced);
    // OVERRIDE without ON switches texturing off by force, which would spoil letters drawn from a
    // texture.
    state.setTextureMode(0, GL_TEXTURE_2D, osg::StateAttribute::OVERRIDE);
    EXPECT_EQ(support::countDifferentPixels(*plain, *viewer.picture()), 0);

    // The canvas is a child of the root as well, so equal bounds mean that it adds nothing to the
    // size of the scene.
    EXPECT_EQ(root->getBound(), ball->getBound());
    osg::ComputeBoundsVisitor bounds;
    canvas->accept(bounds);
    // A box that is not valid is one that nothing was added to, although the canvas does hold
    // controls.
    EXPECT_FALSE(bounds.getBoundingBox().valid());
}

TEST(CanvasLifetime, IsOnePerViewAndGoesWithIt)
{
    // An observer does not keep the canvas alive, and becomes null when the last owner lets go.
    osg::observer_ptr<ControlCanvas> canvas;
    {
        support::OffscreenViewer viewer;
        canvas = ControlCanvas::getOrCreate(&viewer);
        EXPECT_EQ(ControlCanvas::getOrCreate(&viewer), canvas.get());
        canvas->addControl(new LabelControl("text"));
        // The view now holds its own canvas as its scene. If the canvas in turn owned the view,
        // the two would keep each other alive and the last check would fail.
        viewer.setSceneData(canvas.get());
        viewer.frame();
    }
    EXPECT_FALSE(canvas.valid());
}

} // namespace
