#pragma once

#include "support/Files.h"

#include <optional>
#include <string>
#include <vector>

namespace support {

/// Another program, running beside the test. It is ended, if need be, when this object or the test goes.
class Process
{
public:
    /// The program, looked for in PATH, and its arguments.
    explicit Process(const std::vector<std::string>& command);
    ~Process();

    /// What it has written so far.
    std::string output() const { return readFile(_folder.file("output")); }
    std::string errors() const { return readFile(_folder.file("errors")); }

    /// Sends it a signal, such as SIGINT for a Ctrl+C.
    void signal(int number) const;

    /// Waits for its end. The exit code, or 128 plus the signal that killed it.
    int wait();

private:
    TempFolder _folder;
    int _id = 0;
    std::optional<int> _exitCode;
};

} // namespace support
