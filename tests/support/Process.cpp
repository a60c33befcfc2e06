/*
 * Forks a child that writes its output and errors to two files, and keeps its exit code once
 * reaped, so that its id is waited for just once.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace support {

Process::Process(const std::vector<std::string>& command)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    // Made before the fork, as the child opens both without O_CREAT.
    const std::string outputFile = _folder.write("output", "");
    const std::string errorFile = _folder.write("errors", "");

    _id = fork();
    if (_id < 0)
        throw std::runtime_error("Cannot start " + command.front());
    if (_id == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(open(outputFile.c_str(), O_WRONLY | O_CLOEXEC), STDOUT_FILENO);
        dup2(open(errorFile.c_str(), O_WRONLY | O_CLOEXEC), STDERR_FILENO);
        execvp(arguments.front(), arguments.data());
        // Reached only when execvp fails; it skips the exit handlers copied from the test.
        _exit(127);
    }
}

Process::~Process()
{
    if (!_exitCode)
        kill(_id, SIGTERM);
    wait();
}

void Process::signal(int number) const
{
    kill(_id, number);
}

int Process::wait()
{
    int status = 0;
    // SIGTERM, which is 15, gives 143. A later call returns the kept code.
    if (!_exitCode && waitpid(_id, &status, 0) == _id)
        _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return _exitCode.value_or(-1);
}

} // namespace support
