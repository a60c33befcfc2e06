#include "platform/GraphicsDriver.h"

#include <dlfcn.h>

void KeepGraphicsDriverLoaded()
{
    dlopen("libgallium_dri.so", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
