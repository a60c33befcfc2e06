#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace kvx::designfile::model {

/// The host's working session: open from when a model becomes active until a view closes. Any thread.
class ISessionMgr
{
public:
    static ISessionMgr* GetManager();

    void Open() { _open = true; }
    bool IsOpen() const { return _open; }

    /// Ends the session, and then calls the end handler.
    void Destory();

    /// Tells the host, on the thread that ends it, that a session has ended.
    void SetEndHandler(std::function<void()> handler);

private:
    ISessionMgr() = default;

    std::atomic<bool> _open{false};
    std::mutex _handlerMutex;
    std::function<void()> _endHandler;
};

} // namespace kvx::designfile::model
