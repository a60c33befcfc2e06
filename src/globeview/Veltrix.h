#pragma once

#include "helpers/Export.h"

namespace veltrix {

/// Does nothing: loading the module sets it up. Calling it keeps a linker from dropping the module.
VELTRIX_API void Init();

} // namespace veltrix
