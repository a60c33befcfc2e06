/*
 * Culls labels in screen space. Each cull traversal starts with an empty list of taken rectangles
 * and then visits the labels below in graph order. A label asks claimPlace for a pixel, which with
 * decluttering also reserves its rectangle, and then draws itself there with show, under the state
 * that all labels of the group share.
 */
#include "earth/effects/kml/LabelGroup.h"

#include "earth/geo/GeoMath.h"

#include <osgUtil/CullVisitor>

namespace osgEarth::Annotation {
namespace {

using Util::Controls::Rect;
using Util::Controls::Sprite;

/// From the top left corner of the view. Empty for a point behind the eye.
std::optional<osg::Vec2f> pixelOf(osgUtil::CullVisitor& cull, const osg::Vec3d& point)
{
    const osg::Vec4d clip = osg::Vec4d(point, 1) * *cull.getModelViewMatrix() * *cull.getProjectionMatrix();
    if (clip.w() <= 0)
        return std::nullopt;
    const osg::Viewport& viewport = *cull.getViewport();
    // After the division by w, both axes run from -1 to 1 with y up, while pixels count down from
    // the top. At a width of 800, x / w = 0.5 gives (1 + 0.5) / 2 * 800 = 600.
    return osg::Vec2f(float(std::round((1 + clip.x() / clip.w()) / 2 * viewport.width())),
                      float(std::round((1 - clip.y() / clip.w()) / 2 * viewport.height())));
}

} // namespace

LabelGroup::LabelGroup(std::optional<double> globeRadius, bool declutter)
    : _globeRadius(globeRadius),
      _declutter(declutter),
      _labelState(Sprite::createLayerState(Sprite::Layer::Labels))
{}

std::optional<osg::Vec2f> LabelGroup::claimPlace(osgUtil::CullVisitor& cull, const osg::Vec3d& anchor,
                                                 const Rect& footprint)
{
    const std::optional<osg::Vec2f> pixel = pixelOf(cull, anchor);
    if (!pixel)
        return std::nullopt;
    const Rect place = footprint.moved(*pixel);
    const Rect view{0, 0, float(cull.getViewport()->width()), float(cull.getViewport()->height())};
    if (!place.overlaps(view) ||
        (_globeRadius && !GeoMath::isPointVisible(cull.getEyeLocal(), anchor, *_globeRadius)))
        return std::nullopt;

    if (_declutter) {
        std::vector<Rect>& taken = _taken.get();
        if (std::any_of(taken.begin(), taken.end(),
                        [&place](const Rect& other) { return other.overlaps(place); }))
            return std::nullopt;
        // Only a label that passed every test gets here, so hidden labels take no room from later
        // ones.
        taken.push_back(place);
    }
    return pixel;
}

void LabelGroup::show(osgUtil::CullVisitor& cull, Sprite& sprite, const osg::Vec2f& pixel) const
{
    cull.pushStateSet(_labelState);
    sprite.show(cull, pixel);
    cull.popStateSet();
}

void LabelGroup::traverse(osg::NodeVisitor& visitor)
{
    // Without this, a label would be hidden by the rectangle that it claimed itself in the frame
    // before. Other visitors leave the list alone.
    if (visitor.asCullVisitor())
        _taken.get().clear();
    osg::Group::traverse(visitor);
}

void LabelGroup::releaseGLObjects(osg::State* state) const
{
    osg::Group::releaseGLObjects(state);
    _labelState->releaseGLObjects(state);
}

} // namespace osgEarth::Annotation
