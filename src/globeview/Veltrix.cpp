#include "globeview/Veltrix.h"

namespace veltrix {

void Init() {}

} // namespace veltrix
