#pragma once

/// Marks what the host may call. Everything else in the module is hidden.
#define VELTRIX_API __attribute__((visibility("default")))
