#pragma once

#include "platform/Messages.h"

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

class XConnection;

/// The message queue of one thread. Other threads may post and send; the rest is for the thread itself.
class CWinThread : public std::enable_shared_from_this<CWinThread>
{
public:
    CWinThread();
    ~CWinThread();

    /// Waits for a message and dispatches it. False once PostQuitMessage has been called.
    bool PumpMessage();

    /// Dispatches a message if one is waiting, and says whether one was.
    bool PumpPendingMessage();

    /// Answers the threads that wait in SendMessage, and leaves posted messages queued.
    bool AnswerSentMessages();

    /// Names the receiver of what PostThreadMessage brings. Without one such messages are dropped.
    void SetThreadMessageHandler(std::function<void(const MSG&)> handler);

    void Post(const MSG& message);
    LRESULT Send(const MSG& message);
    void Quit() { _quitting = true; }

    /// The thread's connection to the X server, opened on first use. Null when there is no display.
    XConnection* Connection();

    /// Called as the thread ends: refuses further messages, and releases those who wait for an answer.
    void Close();

private:
    struct SentMessage
    {
        MSG message;
        std::promise<LRESULT> answer;
    };

    template <typename Message>
    std::optional<Message> TakeFirst(std::deque<Message>& queue);
    template <typename Message>
    void Append(std::deque<Message>& queue, Message message);

    LRESULT Dispatch(const MSG& message);
    void WaitForMessage();

    const ThreadId _id = GetCurrentThreadId();
    const int _wakeUpFile;
    std::unique_ptr<XConnection> _connection;
    std::function<void(const MSG&)> _threadMessageHandler;
    bool _quitting = false;

    std::mutex _mutex; ///< Guards the members below.
    std::deque<MSG> _posted;
    std::deque<SentMessage> _sent;
    bool _closed = false;
};

/// The calling thread's queue, made on first use.
CWinThread* AfxGetThread();
