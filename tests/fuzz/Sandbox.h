#pragma once

#include <string>

namespace fuzz {

/// Has the kernel confine the calling thread, and all that it starts, for good. It can then open no socket,
/// write only in the folder, and read besides only its own program and the installed libraries with their
/// data. No filter of the input could do that: GDAL and OSG find paths and addresses in too many forms.
///
/// False when the kernel lacks Landlock or seccomp.
bool confineTo(const std::string& folder);

} // namespace fuzz
