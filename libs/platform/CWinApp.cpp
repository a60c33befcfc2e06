#include "platform/CWinApp.h"

#include "platform/CWinThread.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <iostream>

std::string GetModuleFileNameA(HINSTANCE module)
{
    Dl_info info;
    link_map* library = nullptr;
    dladdr1(module, &info, reinterpret_cast<void**>(&library), RTLD_DL_LINKMAP);
    const bool isProgram = !library || *library->l_name == '\0';

    std::error_code ignored;
    return std::filesystem::canonical(isProgram ? "/proc/self/exe" : library->l_name, ignored);
}

bool CWinApp::InitInstance()
{
    return AfxGetThread() != nullptr;
}

int CWinApp::ExitInstance()
{
    return 0;
}

bool AfxWinInit(CWinApp& app) noexcept
{
    try {
        return app.InitInstance();
    } catch (const std::exception& error) {
        std::cerr << "A module failed to start: " << error.what() << '\n';
        return false;
    }
}

int AfxWinTerm(CWinApp& app) noexcept
{
    try {
        return app.ExitInstance();
    } catch (const std::exception& error) {
        std::cerr << "A module failed to end: " << error.what() << '\n';
        return -1;
    }
}
