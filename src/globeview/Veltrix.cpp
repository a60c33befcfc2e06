#include "globeview/Veltrix.h"

#include "globeview/CGlobeViewPort.h"

namespace veltrix {

void Init() {}

bool CheckIsGisViewPort(kvx::views::view::IOsgViewPort* viewPort)
{
    return dynamic_cast<CGlobeViewPort*>(viewPort) != nullptr;
}

} // namespace veltrix
