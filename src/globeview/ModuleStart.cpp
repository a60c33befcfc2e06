// Statics are built in the order in which their files are linked, and this file is linked last. They are
// destroyed in the reverse order, so the module ends before any of its other statics goes.

#include "globeview/CVeltrixApp.h"

CVeltrixApp theApp;

namespace {

struct ModuleLifetime
{
    ModuleLifetime() { AfxWinInit(theApp); }
    ~ModuleLifetime() { AfxWinTerm(theApp); }
    ModuleLifetime(const ModuleLifetime&) = delete;
    ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime lifetime;

} // namespace
