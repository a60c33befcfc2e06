#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace support {

/// An HTTP server on a free loopback port, which can stall, trickle, fail and come back. It answers HEAD
/// requests, and a request for one range of bytes with that range. Any thread.
class TileServer
{
public:
    struct Answer
    {
        int status = 200;
        std::string body;
        std::string headers{}; ///< Each ends in "\r\n".
    };

    /// Takes the request's target, with its query. It is called on several threads at a time.
    using Handler = std::function<Answer(const std::string& target)>;

    enum Behaviour
    {
        SERVE,
        FAIL,    ///< Answers 500.
        HANG_UP, ///< Closes the connection without an answer.
        STALL,   ///< Holds each request until the behaviour changes or the client gives up.
        TRICKLE  ///< Sends each answer at 150 bytes a second, as a link that has all but failed.
    };

    explicit TileServer(Handler handler);
    ~TileServer();

    /// A handler that serves the files in a folder.
    static Handler files(const std::string& folder);

    int port() const { return _port; }
    std::string url(const std::string& target) const;

    void setBehaviour(Behaviour behaviour) { _behaviour = behaviour; }
    /// Answers from then on without closing the connection, so that a client may send its next request over
    /// it, as real servers let it.
    void keepConnections() { _keepConnections = true; }
    /// The targets asked for so far, in order.
    std::vector<std::string> requests() const;
    /// The same, and forgets them.
    std::vector<std::string> takeRequests();
    /// The connections that the clients have not closed yet.
    int openConnections() const { return _openConnections; }
    /// All the connections that it has taken, closed ones included.
    int acceptedConnections() const { return _acceptedConnections; }

private:
    void acceptConnections();
    void serve(int connection);
    bool receive(int connection, std::string& received) const;
    void send(int connection, const std::string& bytes) const;

    const Handler _handler;
    int _listener = -1;
    int _port = 0;
    std::atomic<Behaviour> _behaviour{SERVE};
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _keepConnections{false};
    std::atomic<int> _openConnections{0};
    std::atomic<int> _acceptedConnections{0};
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::thread _acceptor;
};

} // namespace support
