#include "support/MapViewer.h"

#include "earth/terrain/PickRay.h"

#include <osgDB/ReadFile>

#include <stdexcept>

namespace support {
namespace {

osg::ref_ptr<osgEarth::MapNode> readMap(const std::string& earthFile)
{
    osg::ref_ptr<osgEarth::MapNode> mapNode = osgEarth::MapNode::get(osgDB::readRefNodeFile(earthFile));
    if (!mapNode)
        throw std::runtime_error("No map in " + earthFile);
    return mapNode;
}

} // namespace

MapViewer::MapViewer(osgEarth::MapNode* mapNode, int width, int height)
    : OffscreenViewer(width, height), _mapNode(mapNode)
{
    // Close to the ground, the coarse tiles on the way down reach from the eye to beyond the horizon.
    getCamera()->setNearFarRatio(1e-5);
    setSceneData(mapNode);
}

MapViewer::MapViewer(const std::string& earthFile, int width, int height)
    : MapViewer(readMap(earthFile), width, height)
{}

osg::Vec3d MapViewer::toWorld(const osg::Vec3d& point) const
{
    osg::Vec3d world;
    _mapNode->getMapSRS()->transformToWorld(point, world);
    return world;
}

void MapViewer::aimAt(const osg::Vec3d& point, double range, double pitch, double heading)
{
    osg::Matrixd eastNorthUp;
    _mapNode->getMapSRS()->createLocalToWorld(point, eastNorthUp);
    getCamera()->setViewMatrix(osg::Matrixd::inverse(
        osg::Matrixd::translate(0, 0, range) *
        osg::Matrixd::rotate(osg::DegreesToRadians(90.0 + pitch), osg::X_AXIS) *
        osg::Matrixd::rotate(osg::DegreesToRadians(-heading), osg::Z_AXIS) * eastNorthUp));
}

void MapViewer::lookAt(const osg::Vec3d& point, double range, double pitch, double heading)
{
    aimAt(point, range, pitch, heading);
    settle();
}

osg::Vec4ub MapViewer::colorAt(const osg::Image& picture, const osg::Vec3d& point) const
{
    const osg::Camera& camera = *getCamera();
    const osg::Vec3d window = toWorld(point) * camera.getViewMatrix() * camera.getProjectionMatrix() *
                              camera.getViewport()->computeWindowMatrix();
    if (!(window.x() >= 0 && window.x() < picture.s() && window.y() >= 0 && window.y() < picture.t()))
        throw std::out_of_range("The point is not in the picture");
    const unsigned char* pixel = picture.data(unsigned(window.x()), unsigned(window.y()));
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

std::optional<double> MapViewer::terrainHeightAt(double x, double y) const
{
    constexpr double kReachMetres = 100e3;
    const osgEarth::PickRay plumbLine{toWorld({x, y, kReachMetres}), toWorld({x, y, -kReachMetres})};
    const std::optional<osg::Vec3d> hit = plumbLine.firstHit(*_mapNode->getTerrainEngine());
    osg::Vec3d point;
    if (!hit || !_mapNode->getMapSRS()->transformFromWorld(*hit, point))
        return std::nullopt;
    return point.z();
}

void MapViewer::advance(double simulationTime)
{
    OffscreenViewer::advance(simulationTime);
    getFrameStamp()->setReferenceTime(getFrameStamp()->getReferenceTime() + _skippedSeconds);
}

} // namespace support
