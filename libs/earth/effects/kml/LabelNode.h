#pragma once

#include "earth/controls/Sprite.h"
#include "earth/controls/TextLine.h"

#include <mutex>
#include <optional>

namespace osgEarth::Annotation {

struct LabelStyle
{
    /// Shown pixel for pixel. Without one, a round marker is drawn.
    osg::ref_ptr<const osg::Image> icon;
    /// Tints the icon.
    std::optional<osg::Vec4f> iconColor;
    osg::Vec4f textColor{1, 1, 1, 1};
    std::optional<osg::Vec4f> haloColor;
};

/// An icon on a point of the world, with a text beside it, which keep their size on the screen.
/// It is shown only below a LabelGroup.
class LabelNode : public osg::Node
{
public:
    /// The text is UTF-8.
    LabelNode(const osg::Vec3d& anchor, const std::string& text, LabelStyle style);

    const char* className() const override { return "LabelNode"; }

    osg::BoundingSphere computeBound() const override { return {_anchor, 1}; }
    void traverse(osg::NodeVisitor& visitor) override;
    void releaseGLObjects(osg::State* state) const override;

protected:
    ~LabelNode() override = default;

private:
    void paintIcon(Util::Controls::Bitmap& bitmap) const;
    void paintText(Util::Controls::Bitmap& bitmap) const;
    /// Painted on first use, because most labels of a large file never come into view.
    Util::Controls::Sprite& sprite();

    osg::Vec3d _anchor;
    LabelStyle _style;
    Util::Controls::TextLine _text;
    // Pixels from the anchor.
    Util::Controls::Rect _iconArea;
    Util::Controls::Rect _textArea;
    Util::Controls::Rect _footprint;

    std::once_flag _painted;
    osg::ref_ptr<Util::Controls::Sprite> _sprite;
};

} // namespace osgEarth::Annotation
