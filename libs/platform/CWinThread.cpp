#include "platform/CWinThread.h"

#include "platform/CWnd.h"
#include "platform/WindowRegistry.h"
#include "platform/XConnection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <map>

namespace {

constexpr std::chrono::milliseconds kAnswerPollInterval{1};

/// The threads that have a queue. Never destroyed, since threads may outlive the statics.
struct Threads
{
    std::mutex mutex;
    std::map<ThreadId, std::shared_ptr<CWinThread>> byId;

    static Threads& instance()
    {
        static auto* threads = new Threads;
        return *threads;
    }
};

thread_local CWinThread* currentThread = nullptr;

/// Lists the calling thread's queue for as long as the thread lives.
class ThreadEntry
{
public:
    ThreadEntry()
    {
        Threads& threads = Threads::instance();
        const std::lock_guard lock(threads.mutex);
        currentThread = (threads.byId[GetCurrentThreadId()] = std::make_shared<CWinThread>()).get();
    }

    ~ThreadEntry()
    {
        currentThread->Close();
        // The main thread goes on to destroy the statics, which may hold windows.
        if (GetCurrentThreadId() == getpid())
            return;
        Threads& threads = Threads::instance();
        const std::lock_guard lock(threads.mutex);
        threads.byId.erase(GetCurrentThreadId());
    }
};

} // namespace

CWinThread* AfxGetThread()
{
    thread_local const ThreadEntry entry;
    return currentThread;
}

CWinThread::CWinThread() : _wakeUpFile(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CWinThread::~CWinThread()
{
    close(_wakeUpFile);
}

template <typename Message>
std::optional<Message> CWinThread::TakeFirst(std::deque<Message>& queue)
{
    const std::lock_guard lock(_mutex);
    if (queue.empty())
        return std::nullopt;
    Message first = std::move(queue.front());
    queue.pop_front();
    return first;
}

template <typename Message>
void CWinThread::Append(std::deque<Message>& queue, Message message)
{
    const std::lock_guard lock(_mutex);
    if (_closed)
        return;
    queue.push_back(std::move(message));
    eventfd_write(_wakeUpFile, 1);
}

bool CWinThread::PumpMessage()
{
    while (!_quitting && !PumpPendingMessage())
        WaitForMessage();
    return !_quitting;
}

bool CWinThread::PumpPendingMessage()
{
    if (AnswerSentMessages())
        return true;
    if (const std::optional<MSG> posted = TakeFirst(_posted)) {
        Dispatch(*posted);
        return true;
    }
    return _connection && _connection->dispatchPendingEvent();
}

bool CWinThread::AnswerSentMessages()
{
    bool answered = false;
    while (std::optional<SentMessage> sent = TakeFirst(_sent)) {
        sent->answer.set_value(Dispatch(sent->message));
        answered = true;
    }
    return answered;
}

void CWinThread::SetThreadMessageHandler(std::function<void(const MSG&)> handler)
{
    _threadMessageHandler = std::move(handler);
}

void CWinThread::Post(const MSG& message)
{
    Append(_posted, message);
}

LRESULT CWinThread::Send(const MSG& message)
{
    if (GetCurrentThreadId() == _id)
        return Dispatch(message);

    SentMessage sent{message, {}};
    std::future<LRESULT> answer = sent.answer.get_future();
    Append(_sent, std::move(sent));

    // Two threads may be sending to each other.
    while (answer.wait_for(kAnswerPollInterval) != std::future_status::ready)
        if (currentThread)
            currentThread->AnswerSentMessages();
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return 0; // the thread ended without answering
    }
}

XConnection* CWinThread::Connection()
{
    if (!_connection)
        _connection = XConnection::open();
    return _connection.get();
}

void CWinThread::Close()
{
    const std::lock_guard lock(_mutex);
    _closed = true;
    _posted.clear();
    _sent.clear();
}

LRESULT CWinThread::Dispatch(const MSG& message)
{
    if (CWnd* window = CWnd::FromHandle(message.hwnd))
        return window->WindowProc(message.message, message.wParam, message.lParam);
    if (!message.hwnd && _threadMessageHandler)
        _threadMessageHandler(message);
    return 0;
}

void CWinThread::WaitForMessage()
{
    std::array<pollfd, 2> files{
        {{_wakeUpFile, POLLIN, 0}, {_connection ? _connection->file() : -1, POLLIN, 0}}};
    poll(files.data(), files.size(), -1);
    eventfd_t count = 0;
    eventfd_read(_wakeUpFile, &count);
}

ThreadId GetCurrentThreadId()
{
    return gettid();
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::shared_ptr<CWinThread> thread = WindowRegistry::instance().find(window).thread;
    if (thread)
        thread->Post({window, message, wParam, lParam});
    return thread != nullptr;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::shared_ptr<CWinThread> thread = WindowRegistry::instance().find(window).thread;
    return thread ? thread->Send({window, message, wParam, lParam}) : 0;
}

bool PostThreadMessage(ThreadId thread, UINT message, WPARAM wParam, LPARAM lParam)
{
    Threads& threads = Threads::instance();
    const std::lock_guard lock(threads.mutex);
    const auto found = threads.byId.find(thread);
    if (found == threads.byId.end())
        return false;
    found->second->Post({0, message, wParam, lParam});
    return true;
}

void PostQuitMessage()
{
    AfxGetThread()->Quit();
}
