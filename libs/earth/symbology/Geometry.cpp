/*
 * Flattens nested geometries, depth first, into a list of borrowed pointers when the iterator is
 * constructed, so that walking it is only a step through that list.
 */
#include "earth/symbology/Geometry.h"

namespace osgEarth::Symbology {

GeometryIterator::GeometryIterator(const Geometry* geometry, bool visitHoles)
{
    if (geometry)
        collect(*geometry, visitHoles);
}

void GeometryIterator::collect(const Geometry& geometry, bool visitHoles)
{
    if (const auto* multi = dynamic_cast<const MultiGeometry*>(&geometry)) {
        for (const auto& component : multi->getComponents())
            collect(*component, visitHoles);
        return;
    }
    _parts.push_back(&geometry);
    // The outline comes before its holes, which are listed as parts of their own.
    if (const auto* polygon = dynamic_cast<const Polygon*>(&geometry); polygon && visitHoles)
        _parts.insert(_parts.end(), polygon->getHoles().begin(), polygon->getHoles().end());
}

} // namespace osgEarth::Symbology
