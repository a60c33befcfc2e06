#include "globeview/maphelper/AnnoControlBuilder2.h"

#include "earth/controls/CheckBoxControl.h"
#include "earth/controls/LabelControl.h"
#include "earth/core/StringUtils.h"
#include "earth/effects/kml/AnnotationData.h"
#include "globeview/maphelper/ClickViewpointHandler2.h"
#include "globeview/maphelper/ToggleNodeHandler.h"

namespace osgEarth::Util {
namespace {

using namespace Controls;
using Symbology::Color;

// It has the Chinese characters that the default font lacks.
constexpr const char* kFontFile = "fonts/simhei.ttf";

// Pixels.
constexpr float kPadding = 5;
constexpr float kCheckBoxSide = 12;
constexpr int kIndentPerLevel = 20;

osg::ref_ptr<Control> createCheckBox(osg::Node& node)
{
    const osg::ref_ptr<CheckBoxControl> checkBox =
        new CheckBoxControl(node.getNodeMask() != 0, new ToggleNodeHandler(&node));
    checkBox->setSize(kCheckBoxSide, kCheckBoxSide);
    return checkBox;
}

} // namespace

AnnoControlBuilder2::AnnoControlBuilder2(osgViewer::View* view)
    : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN),
      _manipulator(view->getCameraManipulator()),
      _font(osgText::readFontFile(kFontFile))
{
    _grid->setHorizFill(true);
    _grid->setAbsorbEvents(true);
    _grid->setPadding(kPadding);
    _grid->setBackColor(Color(Color::Black, 0.5f));
}

void AnnoControlBuilder2::apply(osg::Node& node)
{
    if (const auto* annotation = dynamic_cast<const Annotation::AnnotationData*>(node.getUserData()))
        _grid->addControls({createCheckBox(node), createLabel(*annotation)});
    traverse(node);
}

osg::ref_ptr<Control> AnnoControlBuilder2::createLabel(const Annotation::AnnotationData& annotation)
{
    const std::string name = trim(annotation.getName());
    const osg::ref_ptr<LabelControl> label =
        new LabelControl(name.empty() ? "<unnamed>" : name, LabelControl::kSmallFont);
    label->setEncoding(osgText::String::ENCODING_UTF8);
    label->setFont(_font);

    const int depth = int(getNodePath().size());
    if (_firstDepth < 0)
        _firstDepth = depth;
    label->setMargin(Gutter(0, 0, 0, float(kIndentPerLevel * (depth - _firstDepth))));

    if (const std::optional<Viewpoint>& viewpoint = annotation.getViewpoint()) {
        label->addEventHandler(new ClickViewpointHandler2(*viewpoint, _manipulator.get()));
        label->setActiveColor(Color::Blue);
    }
    return label;
}

} // namespace osgEarth::Util
