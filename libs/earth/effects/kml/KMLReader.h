#pragma once

#include "earth/effects/kml/KMLItem.h"

namespace osgEarth::Drivers {

/// The top items of a KML document. Throws std::runtime_error with the reason when the text is not one.
std::list<KMLItem> readKMLItems(const std::string& text);

} // namespace osgEarth::Drivers
