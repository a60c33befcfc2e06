#pragma once

#include <cstdint>

/// One level of detail that the host asks MeshSimplifyHelper for.
struct LODData
{
    /// The paged LOD has a child for every number up to the highest, and a viewer loads them all on its way
    /// there, so higher numbers are skipped.
    static constexpr std::int32_t kHighestLevel = 1000;

    std::int32_t level = 0; ///< The number in the file's name, and of the child in the paged LOD.
    double ratio = 1.0;     ///< The share of the triangles to keep; at 1 the model stays as it is.

    // The distances from the model's centre between which the level is shown, in the model's units.
    std::uint32_t minRange = 0;
    std::uint32_t maxRange = 0;
};
