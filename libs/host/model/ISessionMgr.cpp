/*
 * Holds the session flag and the handler that Destory calls.
 */
#include "host/model/ISessionMgr.h"

namespace kvx::designfile::model {

ISessionMgr* ISessionMgr::GetManager()
{
    static auto* manager = new ISessionMgr;
    return manager;
}

void ISessionMgr::Destory()
{
    // Cleared first, so that the handler finds the session closed.
    _open = false;

    std::unique_lock lock(_handlerMutex);
    // Called from a copy without the lock, so the handler may set another.
    const std::function<void()> handler = _endHandler;
    lock.unlock();
    if (handler)
        handler();
}

void ISessionMgr::SetEndHandler(std::function<void()> handler)
{
    const std::lock_guard lock(_handlerMutex);
    _endHandler = std::move(handler);
}

} // namespace kvx::designfile::model
