/*
 * Carries out what the viewer asks of one view: it puts a model on the map, hides terrain, moves
 * the camera and finds the element at a window position. Places are transformed to the map's own
 * reference system before they are used. What addModel puts into the design model is what
 * flyToModel then frames and elementAt searches for. The methods can be const because they change
 * the scene behind the pointers, not the object itself.
 */
#include "GlobeView.h"

#include "ModelFile.h"
#include "earth/geo/DPLineSegmentIntersector.h"
#include "earth/terrain/PickRay.h"
#include "helpers/CGraphRoot.h"
#include "terrainhide/CModifyTerrain.h"

#include <osg/ComputeBoundsVisitor>
#include <osgDB/DatabasePager>

using namespace osgEarth;

namespace {

constexpr double kModelHeadingDegrees = -25.0;
constexpr double kModelPitchDegrees = -20.0;
// A model with a bounding radius of 100 m is seen from 350 m away.
constexpr double kModelRangeInRadii = 3.5;
constexpr double kModelFlightSeconds = 3.0;

} // namespace

GlobeView::GlobeView(kvx::views::view::IOsgViewPort& port, osg::ref_ptr<DesignModel> model)
    : _port(&port), _model(model), _mapNode(MapNode::findMapNode(port.GetEarthRoot()))
{}

Util::Map3DManipulator& GlobeView::camera() const
{
    // The cast is to a reference, so a manipulator of another type throws std::bad_cast instead of
    // giving null.
    return dynamic_cast<Util::Map3DManipulator&>(*_port->GetViewer()->getCameraManipulator());
}

void GlobeView::addModel(const Options::Model& model) const
{
    osg::Matrixd localToWorld;
    // Comes before the file is read, so a place off the map leaves the design model as it was.
    if (!model.origin.transform(_mapNode->getMapSRS()).createLocalToWorld(localToWorld))
        throw std::runtime_error("the place of the model " + model.file + " is not on the map");

    for (const osg::ref_ptr<osg::Node>& node : readModelElements(model.file, localToWorld)) {
        _model->AddToModel(node);
        CGraphRoot::SetGraphFlag(*node);
    }
}

void GlobeView::hideTerrain(const Options::Circle& circle) const
{
    CModifyTerrain::HideRadiusTile(_mapNode, circle.centre.transform(_mapNode->getMapSRS()), circle.radius);
}

void GlobeView::flyToModel() const
{
    const osg::BoundingSphere& bound = _model->GetRootNode()->getBound();
    // The sphere's centre lies near the largest element, the box's in the middle of what is seen.
    osg::ComputeBoundsVisitor box;
    _model->GetRootNode()->accept(box);
    GeoPoint centre;
    // The sphere is tested first: with nothing to draw, the centre of the box would have no
    // meaning, and the camera stays where it is.
    if (!bound.valid() || !centre.fromWorld(_mapNode->getMapSRS(), box.getBoundingBox().center()))
        return;

    Viewpoint viewpoint;
    viewpoint.focalPoint() = centre;
    viewpoint.heading() = Angle(kModelHeadingDegrees, Units::DEGREES);
    viewpoint.pitch() = Angle(kModelPitchDegrees, Units::DEGREES);
    viewpoint.range() = Distance(bound.radius() * kModelRangeInRadii, Units::METERS);
    camera().setViewpoint(viewpoint, kModelFlightSeconds);
}

GlobeView::Element GlobeView::elementAt(float x, float y) const
{
    const std::optional<PickRay> ray = PickRay::under(_port->GetViewer(), x, y);
    if (!ray)
        return nullptr;

    const osg::ref_ptr<DPLineSegmentIntersector> intersector =
        new DPLineSegmentIntersector(ray->start, ray->end);
    // Only the nearest hit counts, so a hill in front of the model gives a path into the terrain
    // and not the part behind it.
    intersector->setIntersectionLimit(osgUtil::Intersector::LIMIT_NEAREST);
    osgUtil::IntersectionVisitor visitor(intersector);
    _mapNode->accept(visitor); // the terrain too, which may be in the way
    if (!intersector->containsIntersections())
        return nullptr;
    return _model->FindElementByNodePath(intersector->getFirstIntersection().nodePath);
}

bool GlobeView::isAtRest() const
{
    // A moving camera keeps asking for new tiles, so an idle pager alone does not show that the
    // view is complete.
    return !camera().isSettingViewpoint() && !_port->GetViewer()->getDatabasePager()->getRequestsInProgress();
}
