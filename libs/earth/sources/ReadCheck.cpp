#include "earth/sources/ReadCheck.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

extern char** environ;

namespace osgEarth::ReadCheck {
namespace {

constexpr char kReadable[] = "readable\n";
constexpr char kUnreadable[] = "unreadable\n";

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

/// Both ends of a connection to the program: it reads the content from its end, and writes its verdict there.
/// Closes on every path.
struct Connection
{
    Connection() { ok = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0; }
    ~Connection()
    {
        for (int end : ends)
            if (end >= 0)
                ::close(end);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void closeEnd(int which) { ::close(std::exchange(ends[which], -1)); }

    int ends[2] = {-1, -1};
    bool ok = false;
};

/// Sends what the program reads, until it stops reading. A program that has died is no signal to this one.
void sendAll(int descriptor, const std::string& bytes)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t put = ::send(descriptor, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put < 0 && errno != EINTR)
            break;
        sent += std::size_t(std::max<ssize_t>(put, 0));
    }
    ::shutdown(descriptor, SHUT_WR);
}

struct Actions
{
    Actions() { posix_spawn_file_actions_init(&value); }
    ~Actions() { posix_spawn_file_actions_destroy(&value); }
    Actions(const Actions&) = delete;
    Actions& operator=(const Actions&) = delete;

    posix_spawn_file_actions_t value;
};

std::string readAll(int descriptor)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got > 0)
            text.append(chunk, std::size_t(got));
        else if (got == 0 || errno != EINTR)
            return text;
    }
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

} // namespace

std::optional<std::string> run(const std::vector<std::string>& arguments, const std::string& input)
{
    const std::string program = programPath();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    Connection connection;
    if (!connection.ok)
        return std::string("it cannot be checked: ") + std::strerror(errno);
    // The reader's own complaints go nowhere: the read that follows says them again.
    Actions actions;
    posix_spawn_file_actions_adddup2(&actions.value, connection.ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions.value, connection.ends[1], 1);
    posix_spawn_file_actions_addopen(&actions.value, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (const int error = posix_spawn(&child, program.c_str(), &actions.value, nullptr, argv.data(), environ))
        return "it cannot be checked, as " + program + " cannot be started: " + std::strerror(error);
    connection.closeEnd(1);

    sendAll(connection.ends[0], input);
    const std::string said = readAll(connection.ends[0]);
    const int status = reap(child);
    if (said == kReadable)
        return std::nullopt;
    if (said.rfind(kUnreadable, 0) == 0)
        return said.substr(std::strlen(kUnreadable));
    return reasonForSilence(status);
}

std::string readInput()
{
    return readAll(0);
}

int takeVerdictChannel()
{
    const int channel = ::dup(1);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0)
        ::dup2(nowhere, 1);
    return channel;
}

void answer(int channel, const std::optional<std::string>& failure)
{
    const std::string said = failure ? kUnreadable + *failure : std::string(kReadable);
    for (std::size_t written = 0; written < said.size();) {
        const ssize_t put = ::write(channel, said.data() + written, said.size() - written);
        if (put < 0 && errno != EINTR)
            break;
        written += std::size_t(std::max<ssize_t>(put, 0));
    }
    ::_exit(0);
}

} // namespace osgEarth::ReadCheck
