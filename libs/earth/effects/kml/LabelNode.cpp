/*
 * Draws an icon and a line of text as one sprite. The constructor lays both out in pixels about
 * the anchor, y downwards, and their common footprint is both the claim on screen space and the
 * area of the bitmap. In a cull traversal the node asks the nearest LabelGroup above it for a
 * place, and the sprite is painted when the first one is granted.
 */
#include "earth/effects/kml/LabelNode.h"

#include "earth/effects/kml/LabelGroup.h"

#include <osgText/String>
#include <osgUtil/CullVisitor>

namespace osgEarth::Annotation {
namespace {

using namespace Util::Controls;

// Pixels.
constexpr float kFontSize = 16;
constexpr float kTextGap = 4;
constexpr float kHaloWidth = 1;
constexpr float kMarkerDiameter = 14;

// Rounds down so that areas start on whole pixels: an icon 15 wide reaches from -7 to 8.
osg::Vec2f wholeHalf(const osg::Vec2f& size)
{
    return {std::floor(size.x() / 2), std::floor(size.y() / 2)};
}

void paintMarker(Bitmap& bitmap, const osg::Vec4f& color)
{
    // A stroke from the anchor to itself leaves a disc. Diameters of 14, 12 and 9 make a dark rim
    // of 1 pixel and a white ring of 1.5 around the colour.
    bitmap.stroke({}, {}, kMarkerDiameter, {0, 0, 0, 0.8f});
    bitmap.stroke({}, {}, kMarkerDiameter - 2, {1, 1, 1, 1});
    bitmap.stroke({}, {}, kMarkerDiameter - 5, color);
}

LabelGroup* nearestLabelGroup(const osg::NodePath& path)
{
    for (auto node = path.rbegin(); node != path.rend(); ++node)
        if (auto* group = dynamic_cast<LabelGroup*>(*node))
            return group;
    return nullptr;
}

} // namespace

LabelNode::LabelNode(const osg::Vec3d& anchor, const std::string& text, LabelStyle style)
    : _anchor(anchor),
      _style(std::move(style)),
      _text(osgText::String(text, osgText::String::ENCODING_UTF8), nullptr, kFontSize)
{
    const osg::Vec2f iconSize = _style.icon ? osg::Vec2f(float(_style.icon->s()), float(_style.icon->t()))
                                            : osg::Vec2f(kMarkerDiameter, kMarkerDiameter);
    _iconArea = Rect::at(-wholeHalf(iconSize), iconSize);
    _textArea = Rect::at({_iconArea.right + kTextGap, -wholeHalf(_text.size()).y()}, _text.size());
    const Rect both{_iconArea.left, std::min(_iconArea.top, _textArea.top), _textArea.right,
                    std::max(_iconArea.bottom, _textArea.bottom)};
    // A negative inset enlarges the rectangle, since the halo reaches a pixel beyond the text and
    // has to fit in the bitmap.
    _footprint = both.inset(-kHaloWidth);

    // Its size on the screen has nothing to do with its bound.
    setCullingActive(false);
}

void LabelNode::traverse(osg::NodeVisitor& visitor)
{
    osgUtil::CullVisitor* cull = visitor.asCullVisitor();
    LabelGroup* group = cull ? nearestLabelGroup(visitor.getNodePath()) : nullptr;
    if (!group)
        return;
    if (const std::optional<osg::Vec2f> pixel = group->claimPlace(*cull, _anchor, _footprint))
        group->show(*cull, sprite(), *pixel);
}

void LabelNode::releaseGLObjects(osg::State* state) const
{
    osg::Node::releaseGLObjects(state);
    if (_sprite)
        _sprite->releaseGLObjects(state);
}

void LabelNode::paintIcon(Bitmap& bitmap) const
{
    if (!_style.icon)
        return paintMarker(bitmap, _style.iconColor.value_or(osg::Vec4f(0.9f, 0.2f, 0.15f, 1)));
    const osg::Vec4f tint = _style.iconColor.value_or(osg::Vec4f(1, 1, 1, 1));
    bitmap.paint(_iconArea, [&](const osg::Vec2f& pixel) {
        const auto column = unsigned(pixel.x() - _iconArea.left);
        // The rows of an osg::Image normally count from the bottom, whereas y grows downwards
        // here.
        const auto row = unsigned(_iconArea.bottom - pixel.y());
        return osg::componentMultiply(_style.icon->getColor(column, row), tint);
    });
}

void LabelNode::paintText(Bitmap& bitmap) const
{
    // The halo is the text itself stamped nine times, shifted by up to a pixel each way. It has to
    // come before the text, which would otherwise be covered.
    if (_style.haloColor)
        for (const float x : {-kHaloWidth, 0.0f, kHaloWidth})
            for (const float y : {-kHaloWidth, 0.0f, kHaloWidth})
                _text.paint(bitmap, _textArea.corner() + osg::Vec2f(x, y), *_style.haloColor);
    _text.paint(bitmap, _textArea.corner(), _style.textColor);
}

Sprite& LabelNode::sprite()
{
    // Several cull threads may reach this label at once. One paints while the others wait, and all
    // then use the same sprite.
    std::call_once(_painted, [this] {
        Bitmap bitmap(_footprint);
        paintIcon(bitmap);
        paintText(bitmap);
        _sprite = new Sprite(bitmap);
    });
    return *_sprite;
}

} // namespace osgEarth::Annotation
