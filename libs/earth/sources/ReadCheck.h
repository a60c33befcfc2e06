#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Reads in a process of its own: the program that the library installs beside itself reads a file for it,
/// and only says whether that went well. A reader that breaks down on a damaged file takes only that process
/// down. The process is started with posix_spawn, which is safe in a program with threads, and copies none of
/// the caller's state; it serves one read after the other, so that only the first pays for its start, and
/// ends when it has been idle for a while, or when the caller's process ends.
namespace osgEarth::ReadCheck {

/// Has the program read a file, given the arguments that it takes and the file's content, and gives its
/// verdict: empty when the read succeeded, else why not. Any thread; the reads take turns.
std::optional<std::string> run(const std::vector<std::string>& arguments, const std::string& content);

/// What the program checks a read with: the verdict on the arguments and the content that run() was given.
using Check = std::function<std::optional<std::string>(const std::vector<std::string>& arguments,
                                                       const std::string& content)>;

/// The program's body: it checks each read that it is sent until it has nothing more to do, and then ends
/// the process at once, without the leak checks and teardown that a damaged read could trip.
[[noreturn]] void serve(const Check& check);

} // namespace osgEarth::ReadCheck
