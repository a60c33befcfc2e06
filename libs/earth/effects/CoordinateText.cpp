/*
 * Writes a coordinate in fixed notation, so that 12.3456789 becomes 12.34568 in a geographic
 * reference and 12.3 in another.
 */
#include "earth/effects/CoordinateText.h"

#include "earth/geo/SpatialReference.h"

#include <iomanip>
#include <sstream>

namespace osgEarth::Util {

std::string coordinateText(double value, const SpatialReference& srs)
{
    constexpr int kDecimalsOfDegrees = 5;
    constexpr int kDecimalsOfLength = 1;
    std::ostringstream text;
    // Prevents a decimal comma or grouped digits from the global locale.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(srs.isGeographic() ? kDecimalsOfDegrees : kDecimalsOfLength)
         << value;
    return text.str();
}

} // namespace osgEarth::Util
