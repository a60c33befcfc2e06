// Statics are built in the order in which their files are linked, and this file is linked last.

#include "globeview/CVeltrixApp.h"

CVeltrixApp theApp;

namespace {

[[maybe_unused]] const bool started = AfxWinInit(theApp);

} // namespace
