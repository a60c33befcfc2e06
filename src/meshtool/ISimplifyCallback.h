#pragma once

#include "helpers/Export.h"

#include <cstdint>

namespace MeshTool {

/// How a simplification reports its progress, on the thread that started it. The host implements and owns it.
struct VELTRIX_API ISimplifyCallback
{
    /// The text is never null, but may be empty. Must not start another simplification.
    virtual void progress(int percent, const char* text) = 0;

    virtual ~ISimplifyCallback() = default;

    void setCurrentLevel(std::int32_t index) { currentLevel = index; }
    void setLevelCount(std::int32_t count) { levelCount = count; }

    std::int32_t currentLevel = 0; ///< Counts the levels that are computed, from 0; it is no level number.
    std::int32_t levelCount = 0;   ///< Levels that are already on disk do not count.
};

} // namespace MeshTool
