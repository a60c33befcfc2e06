#pragma once

#include "earth/symbology/Symbols.h"

#include <osg/Node>

namespace osgEarth {
class MapNode;
}

namespace osgEarth::Drivers {

struct KMLOptions
{
    /// Hides the labels that would overlap others.
    bool declutter = false;
    /// For points whose own icon is not named or cannot be read. When this one is missing too, a marker is
    /// drawn.
    osg::ref_ptr<Symbology::IconSymbol> defaultIconSymbol;
    osg::ref_ptr<Symbology::TextSymbol> defaultTextSymbol;
};

/// The points, lines and polygons of a KML or KMZ file, as a child for that map node. Each folder and
/// placemark is a node with AnnotationData. Null, with a warning, when the file cannot be read.
///
/// What the file puts on the ground gets its heights from the map's elevation layers, as they are now.
osg::ref_ptr<osg::Node> loadKML(const std::string& file, const MapNode& mapNode, const KMLOptions& options);

} // namespace osgEarth::Drivers
