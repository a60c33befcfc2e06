/*
 * Maps names to handlers under a lock, which is let go before a handler runs.
 */
#include "host/frame/CCommandMgr.h"

namespace kvx::platform::frame {

CCommandMgr* CCommandMgr::GetCmdManager()
{
    static auto* manager = new CCommandMgr;
    return manager;
}

bool CCommandMgr::RegistStringParamExecuteFunc(const wchar_t* name, StringParamFunc handler,
                                               const wchar_t* defaultParameter)
{
    if (!name || !handler)
        return false;
    const std::lock_guard lock(_mutex);
    // A null default is stored as an empty string, so Execute has no null to pass on.
    return _commands.emplace(name, Command{handler, defaultParameter ? defaultParameter : L""}).second;
}

bool CCommandMgr::Execute(const wchar_t* name, const wchar_t* parameter)
{
    std::unique_lock lock(_mutex);
    const auto found = name ? _commands.find(name) : _commands.end();
    if (found == _commands.end())
        return false;
    // The copy keeps the default parameter alive during the call, and running unlocked lets a
    // handler register or execute commands itself.
    const Command command = found->second;
    lock.unlock();

    command.handler(parameter ? parameter : command.defaultParameter.c_str());
    return true;
}

} // namespace kvx::platform::frame
