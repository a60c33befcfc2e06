/*
 * Builds the panels for a view's canvas and connects the live ones to what they show. The readout
 * and the activity box are fed by tools that are added to the view as event handlers, while the
 * sliders write to uniforms placed in a state set. Each function returns its panel without putting
 * it on a canvas, which is left to the caller.
 */
#include "globeview/maphelper/HelperPanels.h"

#include "earth/controls/HSliderControl.h"
#include "earth/core/Notify.h"
#include "earth/effects/ActivityMonitorTool.h"
#include "earth/effects/MouseCoordsTool.h"
#include "globeview/maphelper/AnnoControlBuilder2.h"
#include "globeview/maphelper/ApplyValueUniform.h"
#include "globeview/maphelper/LogTag.h"

namespace osgEarth::Util::HelperPanels {
namespace {

using namespace Controls;
using Symbology::Color;

void placeAtBottom(Control& panel, Control::Alignment side)
{
    panel.setBackColor(Color(Color::Black, 0.8f));
    panel.setHorizAlign(side);
    panel.setVertAlign(Control::ALIGN_BOTTOM);
}

// Gives null for a readout that has no case of its own, such as MapCoordinates; createReadout()
// passes that on to the label's callback as it is.
osg::ref_ptr<Formatter> createFormatter(SceneOptions::Readout readout)
{
    switch (readout) {
    case SceneOptions::Readout::MGRS:
        return new MGRSFormatter;
    case SceneOptions::Readout::DegreesMinutesSeconds:
        return new LatLongFormatter(LatLongFormatter::FORMAT_DEGREES_MINUTES_SECONDS);
    case SceneOptions::Readout::DecimalDegrees:
        return new LatLongFormatter(LatLongFormatter::FORMAT_DECIMAL_DEGREES);
    default:
        return nullptr;
    }
}

osg::ref_ptr<Control> createSliderRow(const SceneOptions::UniformRange& range, osg::Uniform* uniform)
{
    constexpr float kSliderWidth = 200;
    // The slider starts at the minimum, the same value that createUniformSliders() gives the
    // uniform, so the two agree before the first move. For a range of 2 to 5 both start at 2.
    auto* slider =
        new HSliderControl(range.minimum, range.maximum, range.minimum, new ApplyValueUniform(uniform));
    slider->setHorizFill(true, kSliderWidth);
    auto* value = new LabelControl;
    slider->showValueIn(value);

    const osg::ref_ptr<HBox> row = new HBox;
    row->addControl(new LabelControl(range.name));
    row->addControl(slider);
    row->addControl(value);
    return row;
}

} // namespace

osg::ref_ptr<Container> createMainBox()
{
    const osg::ref_ptr<VBox> box = new VBox;
    box->setAbsorbEvents(true);
    placeAtBottom(*box, Control::ALIGN_LEFT);
    return box;
}

osg::ref_ptr<Control> createAnnotationList(osg::Node& annotations, osgViewer::View& view)
{
    AnnoControlBuilder2 builder(&view);
    // With every bit set, the override lets the visitor into nodes whose own mask would keep it
    // out, so annotations that are hidden at the moment are listed too.
    builder.setNodeMaskOverride(~0u);
    annotations.accept(builder);
    builder.getGrid()->setVertAlign(Control::ALIGN_TOP);
    return builder.getGrid();
}

osg::ref_ptr<Control> createReadout(SceneOptions::Readout readout, MapNode& mapNode, osgViewer::View& view)
{
    const osg::ref_ptr<LabelControl> label = new LabelControl;
    label->setPadding(Gutter(4, 8, 4, 8));
    placeAtBottom(*label, Control::ALIGN_RIGHT);

    const osg::ref_ptr<MouseCoordsTool> tool = new MouseCoordsTool(&mapNode);
    tool->addCallback(new MouseCoordsLabelCallback(label, createFormatter(readout)));
    // The view keeps a reference to the tool, which therefore goes on updating the label after
    // this function has returned.
    view.addEventHandler(tool);
    return label;
}

osg::ref_ptr<Control> createActivityBox(osgViewer::View& view)
{
    const osg::ref_ptr<VBox> box = new VBox;
    placeAtBottom(*box, Control::ALIGN_RIGHT);
    // The box starts empty; the tool is given it to fill.
    view.addEventHandler(new ActivityMonitorTool(box));
    return box;
}

osg::ref_ptr<Control> createUniformSliders(const std::vector<SceneOptions::UniformRange>& uniforms,
                                           osg::StateSet& stateSet)
{
    // A slider moves in the event traversal, which otherwise overlaps the drawing of the frame before.
    stateSet.setDataVariance(osg::Object::DYNAMIC);

    const osg::ref_ptr<VBox> box = new VBox;
    box->setBackColor(Color(Color::Black, 0.5f));
    box->setAbsorbEvents(true);
    for (const SceneOptions::UniformRange& range : uniforms) {
        auto* uniform = new osg::Uniform(range.name.c_str(), range.minimum);
        // OVERRIDE makes this value win over a uniform of the same name set further down the
        // graph, unless that one is protected. The state set also takes a reference to the
        // uniform, which until here is held by a raw pointer alone.
        stateSet.addUniform(uniform, osg::StateAttribute::OVERRIDE);
        box->addControl(createSliderRow(range, uniform));
        OE_INFO << kHelperTag << "Installed uniform controller for " << range.name << std::endl;
    }
    return box;
}

} // namespace osgEarth::Util::HelperPanels
