#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>

/// Speed is always a ratio to a peer measured in the same run, so that it does not depend on the machine.
/// Standard output gets only the lines "name ratio target met|missed"; the times go to standard error.
namespace bench {

/// The wall-clock seconds that one call takes: the best of several timed runs, as noise only ever adds time.
double secondsPerCall(const std::string& name, const std::function<void()>& work, int runs = 5);

/// The wall-clock seconds that one call of each side takes: the best of many short turns, in which the sides
/// alternate, so that a spell of other work on the machine slows both alike. For calls of well under a
/// millisecond, whose ratio a run of each side in its own second would leave to chance.
std::pair<double, double> secondsPerCallInTurns(const std::string& ours,
                                                const std::function<void()>& oursWork,
                                                const std::string& peer,
                                                const std::function<void()>& peerWork);

void reportAtMost(const std::string& name, double ratio, double target);
void reportAtLeast(const std::string& name, double ratio, double target);

} // namespace bench
