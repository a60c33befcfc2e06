#pragma once

#include "platform/CString.h"

#include <map>
#include <mutex>

namespace kvx::platform::frame {

/// The commands that modules offer to the host, by name. Any thread.
class CCommandMgr
{
public:
    using StringParamFunc = void (*)(const wchar_t* parameter);

    static CCommandMgr* GetCmdManager();

    /// False when the name is taken. The default parameter may be null.
    bool RegistStringParamExecuteFunc(const wchar_t* name, StringParamFunc handler,
                                      const wchar_t* defaultParameter);

    /// Runs a command on the calling thread, with its default for a null parameter. False for an unknown
    /// name.
    bool Execute(const wchar_t* name, const wchar_t* parameter);

private:
    struct Command
    {
        StringParamFunc handler;
        CString defaultParameter;
    };

    CCommandMgr() = default;

    std::mutex _mutex;
    std::map<CString, Command> _commands;
};

} // namespace kvx::platform::frame
