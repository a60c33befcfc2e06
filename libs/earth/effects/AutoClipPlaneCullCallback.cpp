/*
 * Culls the subtree first, then narrows the clip planes this left in the visitor. Both follow from
 * the eye's altitude, which is its height above the ellipsoid or, on a projected map, its z.
 */
#include "earth/effects/AutoClipPlaneCullCallback.h"

#include "earth/terrain/MapNode.h"

#include <osgUtil/CullVisitor>

#include <algorithm>

namespace osgEarth::Util {
namespace {

constexpr double kHighestPeakMetres = 9000.0;
constexpr double kDeepestFloorMetres = 11000.0;
constexpr double kClosestNearMetres = 0.25;
/// Small, since the altitude is above the ellipsoid and the eye may stand on a mountain.
constexpr double kNearPerAltitude = 2e-4;

// The tangent to a sphere, by Pythagoras: with a radius of 6378137 m, a height of 11000 m sees
// about 375 km.
double distanceToHorizon(double radius, double height)
{
    return std::sqrt(std::max(height, 0.0) * (2.0 * radius + height));
}

} // namespace

AutoClipPlaneCullCallback::AutoClipPlaneCullCallback(const MapNode* mapNode)
    : _ellipsoid(mapNode && mapNode->isGeocentric() ? mapNode->getMapSRS()->getEllipsoid() : nullptr)
{}

void AutoClipPlaneCullCallback::operator()(osg::Node* node, osg::NodeVisitor* visitor)
{
    // Must come first, as the traversal gathers the near and far distances read below.
    traverse(node, visitor);

    osgUtil::CullVisitor& cull = *visitor->asCullVisitor();
    const osg::Vec3d eye = osg::Matrixd::inverse(*cull.getModelViewMatrix()).getTrans();
    double altitude = eye.z();
    double far = cull.getCalculatedFarPlane();
    if (_ellipsoid) {
        double latitude = 0.0, longitude = 0.0;
        _ellipsoid->convertXYZToLatLongHeight(eye.x(), eye.y(), eye.z(), latitude, longitude, altitude);
        const double radius = _ellipsoid->getRadiusEquator();
        // Both tangents touch a sphere at the deepest floor, so no higher ground can shorten the
        // sum.
        far = std::min(far, distanceToHorizon(radius, altitude + kDeepestFloorMetres) +
                                distanceToHorizon(radius, kHighestPeakMetres + kDeepestFloorMetres));
    }
    if (far <= std::max(cull.getCalculatedNearPlane(), 0.0))
        return;

    // The visitor takes its settings from the camera anew for each frame.
    cull.setCalculatedFarPlane(far);
    // At 10000 m the near plane may come to 2 m; below 1250 m, 0.25 m holds.
    cull.setNearFarRatio(std::min(std::max(kClosestNearMetres, altitude * kNearPerAltitude) / far, 0.5));
}

} // namespace osgEarth::Util
