#include "support/TileServer.h"

#include "support/Files.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <list>
#include <system_error>
#include <utility>

namespace support {
namespace {

/// How often a waiting connection looks at the server's state.
constexpr int kPollMilliseconds = 10;
/// A trickle of 150 bytes a second.
constexpr std::size_t kTrickleBytes = 15;
constexpr auto kTricklePause = std::chrono::milliseconds(100);

/// From "GET <target> HTTP/1.1".
std::string targetOf(const std::string& request)
{
    const std::size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

/// The value of a header of the request, or an empty text. Names are matched as they are written.
std::string headerOf(const std::string& request, const std::string& name)
{
    const std::size_t found = request.find("\r\n" + name + ": ");
    if (found == std::string::npos)
        return {};
    const std::size_t start = found + name.size() + 4;
    return request.substr(start, request.find("\r\n", start) - start);
}

/// Cuts an answer down to the range of bytes that a header such as "bytes=100-199" or "bytes=100-" asks
/// for; a range that starts beyond the end is refused. Several ranges are served as one that covers them.
void applyRange(const std::string& range, TileServer::Answer& answer)
{
    if (answer.status != 200 || range.rfind("bytes=", 0) != 0)
        return;
    const std::size_t size = answer.body.size();
    const std::size_t first = std::stoull(range.substr(6));
    const std::size_t dash = range.rfind('-');
    const std::size_t last = dash + 1 < range.size()
                                 ? std::min<std::size_t>(std::stoull(range.substr(dash + 1)), size - 1)
                                 : size - 1;
    if (first >= size || last < first) {
        answer = {416, "", "Content-Range: bytes */" + std::to_string(size) + "\r\n"};
        return;
    }
    answer.headers += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                      std::to_string(size) + "\r\n";
    answer.body = answer.body.substr(first, last - first + 1);
    answer.status = 206;
}

std::string bytesOf(const TileServer::Answer& answer, bool keepConnection, bool withBody)
{
    return "HTTP/1.1 " + std::to_string(answer.status) + " Status\r\n" +
           (keepConnection ? "" : "Connection: close\r\n") + "Accept-Ranges: bytes\r\n" + answer.headers +
           "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" +
           (withBody ? answer.body : "");
}

} // namespace

TileServer::TileServer(Handler handler)
    : _handler(std::move(handler)), _listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    if (bind(_listener, generic, size) || listen(_listener, SOMAXCONN) ||
        getsockname(_listener, generic, &size))
        throw std::system_error(errno, std::generic_category(), "Cannot start a tile server");

    _port = ntohs(address.sin_port);
    _acceptor = std::thread(&TileServer::acceptConnections, this);
}

TileServer::~TileServer()
{
    _stopping = true;
    shutdown(_listener, SHUT_RDWR); // wakes the acceptor
    _acceptor.join();
    close(_listener);
}

TileServer::Handler TileServer::files(const std::string& folder)
{
    return [folder](const std::string& target) {
        const std::string path = folder + target.substr(0, target.find('?'));
        return std::filesystem::is_regular_file(path) ? Answer{200, readFile(path)}
                                                      : Answer{404, "Not found"};
    };
}

std::string TileServer::url(const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string(_port) + target;
}

std::vector<std::string> TileServer::requests() const
{
    const std::lock_guard lock(_mutex);
    return _requests;
}

std::vector<std::string> TileServer::takeRequests()
{
    const std::lock_guard lock(_mutex);
    return std::exchange(_requests, {});
}

void TileServer::acceptConnections()
{
    std::list<std::future<void>> connections; // each waits for its thread as it goes
    while (!_stopping) {
        // Those that have ended are joined soon, so that a process that exits with the server running leaves
        // only the threads of open connections behind.
        connections.remove_if([](const std::future<void>& served) {
            return served.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        pollfd listening{_listener, POLLIN, 0};
        if (poll(&listening, 1, kPollMilliseconds) <= 0)
            continue;
        const int connection = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++_openConnections;
        ++_acceptedConnections;
        connections.push_back(std::async(std::launch::async, [this, connection] {
            serve(connection);
            close(connection);
            --_openConnections;
        }));
    }
}

void TileServer::serve(int connection)
{
    std::string received;
    bool keep = false;
    do {
        std::size_t end = 0;
        while ((end = received.find("\r\n\r\n")) == std::string::npos)
            if (!receive(connection, received))
                return;
        const std::string request = received.substr(0, end + 2);
        const std::string target = targetOf(request);
        received.erase(0, end + 4);
        {
            const std::lock_guard lock(_mutex);
            _requests.push_back(target);
        }

        Behaviour behaviour = _behaviour;
        for (; behaviour == STALL; behaviour = _behaviour)
            if (!receive(connection, received))
                return;
        if (behaviour == HANG_UP)
            return;
        keep = _keepConnections;
        Answer answer = behaviour == FAIL ? Answer{500, "Out of order"} : _handler(target);
        applyRange(headerOf(request, "Range"), answer);
        send(connection, bytesOf(answer, keep, request.rfind("HEAD ", 0) != 0));
    } while (keep);
}

/// A trickle goes on until the behaviour changes, the client goes or the server stops.
void TileServer::send(int connection, const std::string& bytes) const
{
    for (std::size_t sent = 0; sent < bytes.size() && !_stopping;) {
        const bool trickles = _behaviour == TRICKLE;
        const std::size_t count =
            trickles ? std::min(kTrickleBytes, bytes.size() - sent) : bytes.size() - sent;
        const ssize_t done = ::send(connection, bytes.data() + sent, count, MSG_NOSIGNAL);
        if (done <= 0)
            return;
        sent += std::size_t(done);
        if (trickles)
            std::this_thread::sleep_for(kTricklePause);
    }
}

/// Appends what arrives within a moment. False once the client has gone, or the server is stopping.
bool TileServer::receive(int connection, std::string& received) const
{
    pollfd watched{connection, POLLIN, 0};
    if (poll(&watched, 1, kPollMilliseconds) > 0) {
        char buffer[4096];
        const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            return false;
        received.append(buffer, count);
    }
    return !_stopping;
}

} // namespace support
