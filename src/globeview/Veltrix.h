#pragma once

#include "helpers/Export.h"

namespace kvx::views::view {
class IOsgViewPort;
}

namespace veltrix {

/// Does nothing: loading the module sets it up. Calling it keeps a linker from dropping the module.
VELTRIX_API void Init();

/// Whether a view port, which may be null, is a globe view.
VELTRIX_API bool CheckIsGisViewPort(kvx::views::view::IOsgViewPort* viewPort);

} // namespace veltrix
