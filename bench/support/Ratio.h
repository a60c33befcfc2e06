#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

/// Speed is always a ratio to a peer measured in the same run, so that it does not depend on the machine.
/// Standard output gets only the lines "name ratio target met|missed"; the times go to standard error.
namespace bench {

/// The wall-clock seconds that one call takes: the best of several timed runs, as noise only ever adds time.
double secondsPerCall(const std::string& name, const std::function<void()>& work, int runs = 5);

void reportAtMost(const std::string& name, double ratio, double target);
void reportAtLeast(const std::string& name, double ratio, double target);

} // namespace bench
