// Closing in and backing off.

#include "manipulator/Map3DManipulator.h"

namespace osgEarth::Util {
namespace {

/// Within so many metres of the anchor, the wheel's sensitivity is the distance over the span.
constexpr double kSlowZone = 50.0;
constexpr double kSlowSpan = 100.0;
/// Metres: a step this small means that the eye has reached the anchor. It then crawls on, unless locked.
constexpr double kLeastStep = 0.001;
constexpr double kCrawlSensitivity = 0.01;

/// Metres. The wheel scales the room that is left above the least height, and could never back off from none.
constexpr double kLeastRoomToBackOff = 1.0;

} // namespace

void Map3DManipulator::zoom(double, double dy)
{
    if (!_mapNode.valid() || !std::isfinite(dy))
        return;
    if (isWheelZoom()) {
        NormalZoom(dy);
    } else {
        if (!isTethering())
            recalculateCenterFromLookVector();
        setDistance(_distance * (1.0 + dy));
        collisionDetect();
    }
    notifyOfMove();
}

bool Map3DManipulator::isWheelZoom() const
{
    return _followingPointer && _currentEvent &&
           _currentEvent->getEventType() == osgGA::GUIEventAdapter::SCROLL && _lastEventView.valid() &&
           isGeographic() && !isTethering();
}

void Map3DManipulator::NormalZoom(double dz)
{
    if (!adaptWheelSensitivity(dz))
        return;
    recalculateCenterFromLookVector();

    const double leastHeight =
        _lockMode ? anchorHeight().value_or(0.0) : _settings->getTerrainAvoidanceMinimumDistance();
    const double room = std::max(_distance - leastHeight, dz > 0.0 ? kLeastRoomToBackOff : 0.0);
    const auto pointed = _currentEvent ? terrainUnder(*_currentEvent) : std::nullopt;
    const osg::Matrixd formerView = getInverseMatrix();
    const double formerDistance = _distance;
    setDistance(_distance + room * dz);

    if (pointed) {
        // The whole view is scaled about the pointed spot, which therefore stays under the pointer.
        const double scale = _distance / formerDistance;
        slideHolding((*pointed - _center) * (1.0 - scale), *pointed, *pointed * formerView * scale);
    }
    collisionDetect();
}

/// Slows the wheel's next steps near the anchor. False when this step is not to be taken.
bool Map3DManipulator::adaptWheelSensitivity(double dz)
{
    const double toAnchor = (getMatrix().getTrans() - anchorInUse()).length();
    double sensitivity = 1.0;
    if (dz < 0.0 && toAnchor < kSlowZone) {
        const bool arrived = toAnchor * -dz < kLeastStep;
        if (arrived && _lockMode)
            return false;
        sensitivity = arrived ? kCrawlSensitivity : toAnchor / kSlowSpan;
    }
    _settings->setScrollSensitivity(sensitivity);
    return true;
}

double Map3DManipulator::getDistanceFromZoomFormula(double zoomLevel)
{
    constexpr double kFactorPerLevel = 0.8;
    constexpr double kLevelOfOneMetre = 50.0;
    return std::pow(kFactorPerLevel, zoomLevel - kLevelOfOneMetre);
}

} // namespace osgEarth::Util
