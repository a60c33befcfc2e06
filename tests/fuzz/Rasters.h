#pragma once

#include "fuzz/Choices.h"
#include "support/Files.h"

namespace fuzz {

/// The bytes of a small raster file of any format, type, bands and values. Empty when its format cannot hold
/// what was chosen.
std::string chooseRaster(Choices& choices);

/// What the fuzzed maps may name: world.tif, relief.tif, site.tif (in UTM, at 116 E 40 N), and the first
/// levels of a tile set, tiles/<level>/<x>/<y>.png.
void writeRasters(const support::TempFolder& folder);

} // namespace fuzz
