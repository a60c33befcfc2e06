#include "earth/sources/ReadCheck.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

extern char** environ;

namespace osgEarth::ReadCheck {
namespace {

/// The program ends after this long without a read, so that an idle host keeps no process for nothing.
constexpr int kIdleMilliseconds = 20000;

/// Installed beside the libraries, as the libraries are beside the programs.
std::string programPath()
{
    Dl_info self = {};
    if (!dladdr(reinterpret_cast<void*>(&programPath), &self) || !self.dli_fname)
        return {};
    return (std::filesystem::absolute(self.dli_fname).parent_path().parent_path() / "libexec" /
            "veltrix-read-check")
        .string();
}

// Each message is its parts, each as its length on a line and then its bytes. A peer that has died shows as
// the end of the stream, and sending to it raises no signal.

bool sendAll(int descriptor, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t put = ::send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put < 0 && errno != EINTR)
            return false;
        sent += std::size_t(std::max<ssize_t>(put, 0));
    }
    return true;
}

bool receiveAll(int descriptor, char* bytes, std::size_t count)
{
    for (std::size_t got = 0; got < count;) {
        const ssize_t read = ::recv(descriptor, bytes + got, count - got, 0);
        if (read == 0 || (read < 0 && errno != EINTR))
            return false;
        got += std::size_t(std::max<ssize_t>(read, 0));
    }
    return true;
}

std::optional<std::size_t> receiveLength(int descriptor)
{
    std::size_t length = 0;
    for (char digit = 0;;) {
        if (!receiveAll(descriptor, &digit, 1))
            return std::nullopt;
        if (digit == '\n')
            return length;
        if (digit < '0' || digit > '9' || length > (std::size_t(1) << 40))
            return std::nullopt;
        length = length * 10 + std::size_t(digit - '0');
    }
}

bool sendParts(int descriptor, const std::vector<std::string>& parts)
{
    std::string header = std::to_string(parts.size()) + '\n';
    for (const std::string& part : parts) {
        if (!sendAll(descriptor, header + std::to_string(part.size()) + '\n') || !sendAll(descriptor, part))
            return false;
        header.clear();
    }
    return true;
}

std::optional<std::vector<std::string>> receiveParts(int descriptor)
{
    const std::optional<std::size_t> count = receiveLength(descriptor);
    if (!count)
        return std::nullopt;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::optional<std::size_t> length = receiveLength(descriptor);
        if (!length)
            return std::nullopt;
        std::string part(*length, '\0');
        if (!receiveAll(descriptor, part.data(), part.size()))
            return std::nullopt;
        parts.push_back(std::move(part));
    }
    return parts;
}

/// The child's status once it has ended; -1 when a host that ignores its children's ends has it reaped for
/// it.
int reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

/// Why the program gave no verdict.
std::string reasonForSilence(int status)
{
    const std::string signal =
        status >= 0 && WIFSIGNALED(status) ? std::string(" (") + strsignal(WTERMSIG(status)) + ")" : "";
    return "its reader breaks down on it" + signal + ", as on a damaged or cut-short file";
}

struct Actions
{
    Actions() { posix_spawn_file_actions_init(&value); }
    ~Actions() { posix_spawn_file_actions_destroy(&value); }
    Actions(const Actions&) = delete;
    Actions& operator=(const Actions&) = delete;

    posix_spawn_file_actions_t value;
};

/// The program starts with every signal as it is by default, whatever the calling thread blocks or the host
/// ignores.
struct Attributes
{
    Attributes()
    {
        posix_spawnattr_init(&value);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&value, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&value, &signals);
        posix_spawnattr_setflags(&value, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~Attributes() { posix_spawnattr_destroy(&value); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    posix_spawnattr_t value;
};

/// The running program, and the connection to it, on which it reads and answers.
class Checker
{
public:
    /// Empty when it runs, else why not.
    std::optional<std::string> start()
    {
        int ends[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return std::string("it cannot be checked: ") + std::strerror(errno);
        // What readers print goes nowhere: the read that follows the check says it again.
        Actions actions;
        posix_spawn_file_actions_adddup2(&actions.value, ends[1], 0);
        posix_spawn_file_actions_addopen(&actions.value, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions.value, 2, "/dev/null", O_WRONLY, 0);
        const std::string program = programPath();
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        const Attributes attributes;
        const int error =
            posix_spawn(&_pid, program.c_str(), &actions.value, &attributes.value, argv, environ);
        ::close(ends[1]);
        if (error) {
            ::close(ends[0]);
            return "it cannot be checked, as " + program + " cannot be started: " + std::strerror(error);
        }
        _connection = ends[0];
        _served = 0;
        return std::nullopt;
    }

    bool isRunning() const { return _connection >= 0; }
    bool isFresh() const { return _served == 0; }

    /// The answer, or nothing when the program stopped without one, or gave none within the time.
    std::optional<std::vector<std::string>> ask(const std::vector<std::string>& parts,
                                                std::chrono::seconds time)
    {
        const timeval limit = {time.count(), 0};
        if (::setsockopt(_connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 ||
            !sendParts(_connection, parts))
            return std::nullopt;
        std::optional<std::vector<std::string>> answer = receiveParts(_connection);
        _timedOut = !answer && (errno == EAGAIN || errno == EWOULDBLOCK);
        if (_timedOut)
            ::kill(_pid, SIGKILL);
        if (answer && answer->size() != 1)
            return std::nullopt;
        ++_served;
        return answer;
    }

    bool timedOut() const { return _timedOut; }

    /// Its status once it has ended, as the end of its connection ends it.
    int stop()
    {
        ::close(std::exchange(_connection, -1));
        return reap(_pid);
    }

private:
    pid_t _pid = -1;
    int _connection = -1;
    int _served = 0;
    bool _timedOut = false;
};

/// A reader that loops on a damaged file, as one of text cut short in a quoted name does, would otherwise
/// hold the caller for good. Far more than a sound file of that size takes.
std::chrono::seconds timeFor(const std::string& content)
{
    constexpr std::size_t kBytesPerSecond = 1 << 20;
    return std::chrono::seconds(10 + content.size() / kBytesPerSecond);
}

/// The first byte of an answer: the rest is the reason of a failure.
constexpr char kReadable = '+';
constexpr char kUnreadable = '-';

} // namespace

std::optional<std::string> run(const std::vector<std::string>& arguments, const std::string& content)
{
    static std::mutex mutex;
    static Checker checker;
    const std::lock_guard<std::mutex> lock(mutex);

    std::vector<std::string> parts = arguments;
    parts.push_back(content);
    for (int attempt = 0;; ++attempt) {
        if (!checker.isRunning()) {
            if (std::optional<std::string> failure = checker.start())
                return failure;
        }
        const bool fresh = checker.isFresh();
        const std::optional<std::vector<std::string>> answer = checker.ask(parts, timeFor(content));
        if (answer && answer->front() == std::string(1, kReadable))
            return std::nullopt;
        if (answer && !answer->front().empty() && answer->front()[0] == kUnreadable) {
            // A reader that failed may have left the process in a state that the next read should not meet.
            checker.stop();
            return answer->front().substr(1);
        }
        if (checker.timedOut()) {
            checker.stop();
            return "its reader has not finished with it in " + std::to_string(timeFor(content).count()) +
                   " seconds, as on a damaged file";
        }
        const int status = checker.stop();
        // A program that has read before may have ended as it idled, or have been harmed by an earlier read.
        if (fresh || attempt > 0)
            return reasonForSilence(status);
    }
}

void serve(const Check& check)
{
    // A read that loops ends with the caller, even one that was killed. The caller's process may also end
    // the thread that started this one: a read under way is then tried again in a new process.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        ::_exit(0);
    for (;;) {
        pollfd request = {0, POLLIN, 0};
        int ready = 0;
        while ((ready = ::poll(&request, 1, kIdleMilliseconds)) < 0 && errno == EINTR) {
        }
        if (ready <= 0)
            break;
        std::optional<std::vector<std::string>> parts = receiveParts(0);
        if (!parts || parts->empty())
            break;
        const std::string content = std::move(parts->back());
        parts->pop_back();
        const std::optional<std::string> failure = check(*parts, content);
        if (!sendParts(0, {failure ? kUnreadable + *failure : std::string(1, kReadable)}))
            break;
    }
    ::_exit(0);
}

} // namespace osgEarth::ReadCheck
