#pragma once

#include <optional>
#include <string>
#include <vector>

namespace osgEarth::ReadCheck {

/// Runs the program that reads a file in a process of its own, with the arguments that it takes and the
/// file's content on its standard input, and gives its verdict: empty when the read succeeded, else why not.
/// A reader that brings that process down, as some do on a damaged file, takes only it down. Safe in a
/// process with threads, as it starts a new program and copies none of the caller's state. Any thread; it
/// waits for the program.
std::optional<std::string> run(const std::vector<std::string>& arguments, const std::string& input);

/// For the program, before it reads: the channel of its verdict, which is moved away from the standard output
/// that readers may print on.
int takeVerdictChannel();

/// For the program: all of its standard input.
std::string readInput();

/// What the program says to the caller of run(): that the read succeeded, or why not. It then ends the
/// process at once, without the leak checks and teardown that a damaged read could trip.
[[noreturn]] void answer(int channel, const std::optional<std::string>& failure);

} // namespace osgEarth::ReadCheck
