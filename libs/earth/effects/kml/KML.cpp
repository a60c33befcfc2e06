/*
 * Loads a KML file into a scene graph, and turns a std::exception on the way into a warning and a
 * null result. The archive supplies the text, readKMLItems() makes a tree of items from it, and
 * SceneBuilder walks that tree, giving each item a group that holds its shapes, its labels and its
 * children's groups. Heights and icons come from the builder's Ground and KMLIcons, whose caches
 * serve all items of one load.
 */
#include "earth/effects/kml/KML.h"

#include "earth/core/Notify.h"
#include "earth/effects/kml/AnnotationData.h"
#include "earth/effects/kml/KMLIcons.h"
#include "earth/effects/kml/KMLReader.h"
#include "earth/effects/kml/KMLShape.h"
#include "earth/effects/kml/LabelGroup.h"
#include "earth/effects/kml/LabelNode.h"
#include "earth/terrain/MapNode.h"

namespace osgEarth::Drivers {
namespace {

using namespace Annotation;

/// Turns items into nodes.
class SceneBuilder
{
public:
    SceneBuilder(const KMLArchive& archive, const MapNode& mapNode, const KMLOptions& options)
        : _ground(mapNode),
          _icons(archive, options.defaultIconSymbol ? *options.defaultIconSymbol->url() : "")
    {
        if (options.defaultTextSymbol && options.defaultTextSymbol->halo().isSet())
            _haloColor = *options.defaultTextSymbol->halo()->color();
    }

    void addItems(const std::list<KMLItem>& items, osg::Group& parent)
    {
        for (const KMLItem& item : items) {
            const osg::ref_ptr<osg::Group> node = new osg::Group;
            node->setUserData(new AnnotationData(item.name, viewpointOf(item)));
            // A mask of 0 stops traversal at this node, so a hidden folder also hides children
            // that are marked visible.
            node->setNodeMask(item.visible ? ~0u : 0u);
            if (item.geometry)
                addGeometry(*item.geometry, item, *node);
            addItems(item.children, *node);
            parent.addChild(node);
        }
    }

private:
    std::optional<Viewpoint> viewpointOf(const KMLItem& item)
    {
        std::optional<Viewpoint> viewpoint = item.viewpoint;
        if (viewpoint) {
            GeoPoint& focus = viewpoint->focalPoint().mutableValue();
            // Only the height is taken from the result, which is in the map's coordinates; the
            // focal point keeps its longitude and latitude.
            focus.z() = _ground.locate(focus.vec3d(), item.viewpointAltitudeMode).z();
        }
        return viewpoint;
    }

    // OGR's multi-part types derive from OGRGeometryCollection, so the last branch takes them
    // apart, and each part gets the placemark's style. Types that match no branch add nothing.
    void addGeometry(const OGRGeometry& geometry, const KMLItem& placemark, osg::Group& parent)
    {
        if (geometry.IsEmpty())
            return;
        if (const auto* point = dynamic_cast<const OGRPoint*>(&geometry))
            addLabel(*point, placemark, parent);
        else if (const auto* line = dynamic_cast<const OGRLineString*>(&geometry))
            parent.addChild(createLineShape(*line, placemark, _ground));
        else if (const auto* polygon = dynamic_cast<const OGRPolygon*>(&geometry))
            parent.addChild(createPolygonShape(*polygon, placemark, _ground));
        else if (const auto* parts = dynamic_cast<const OGRGeometryCollection*>(&geometry))
            for (const OGRGeometry* part : *parts)
                addGeometry(*part, placemark, parent);
    }

    void addLabel(const OGRPoint& point, const KMLItem& placemark, osg::Group& parent)
    {
        const auto anchor =
            _ground.locateInWorld({point.getX(), point.getY(), point.getZ()}, placemark.altitudeMode);
        // A point that the map has no place for gets no label, but its item's node stays in the
        // tree.
        if (!anchor)
            return;
        const KMLStyle& style = placemark.style;
        parent.addChild(new LabelNode(*anchor, trim(placemark.name),
                                      {_icons.iconFor(style), style.iconColor, style.textColor, _haloColor}));
    }

    Ground _ground;
    KMLIcons _icons;
    std::optional<osg::Vec4f> _haloColor;
};

std::optional<double> globeRadiusOf(const Map& map)
{
    // On an oblate ellipsoid such as WGS 84 the polar radius is the shorter one, so a sphere of
    // that size does not rise above the globe's surface.
    return map.isGeocentric() ? std::optional(map.getSRS()->getEllipsoid()->getRadiusPolar()) : std::nullopt;
}

} // namespace

osg::ref_ptr<osg::Node> loadKML(const std::string& file, const MapNode& mapNode, const KMLOptions& options)
{
    try {
        const KMLArchive archive(file);
        const std::optional<std::string> text = archive.readDocument();
        if (!text)
            throw std::runtime_error("There is no such file, or no KML document in it");

        const osg::ref_ptr<LabelGroup> root =
            new LabelGroup(globeRadiusOf(*mapNode.getMap()), options.declutter);
        root->setStateSet(createShapeState());
        // The builder and the items are temporaries that die with this statement, so a node must
        // not keep a reference into them.
        SceneBuilder(archive, mapNode, options).addItems(readKMLItems(*text), *root);
        return root;
    } catch (const std::exception& error) {
        OE_WARN << "[KML] Cannot read " << file << ": " << error.what() << std::endl;
        return nullptr;
    }
}

} // namespace osgEarth::Drivers
