#pragma once

#include "platform/Messages.h"

#include <string>

/// Stands for a loaded shared library or program: any address inside it.
using HINSTANCE = const void*;

/// The full path of a loaded shared library or program.
std::string GetModuleFileNameA(HINSTANCE module);

/// The application object of a module: a static of that module, started by AfxWinInit as the module loads
/// and ended by AfxWinTerm as it is unloaded.
class CWinApp
{
public:
    CWinApp() = default;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp() = default;

    /// Gives the loading thread a message queue, so that nothing posted to it is lost.
    virtual bool InitInstance();

    /// Called as the module is unloaded, while all of its statics still stand. Returns the module's exit
    /// code: 0 here, as a module keeps no settings of its own to save.
    virtual int ExitInstance();

    HINSTANCE GetInstanceHandle() const { return this; }

    /// The thread that loaded the module.
    ThreadId GetThreadId() const { return _threadId; }

private:
    const ThreadId _threadId = GetCurrentThreadId();
};

/// Starts a module. To be called by the last of its static initialisers.
bool AfxWinInit(CWinApp& app) noexcept;

/// Ends a module. To be called by the first of its static destructors, so by the object whose construction
/// called AfxWinInit.
int AfxWinTerm(CWinApp& app) noexcept;
