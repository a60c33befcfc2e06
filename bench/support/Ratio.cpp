/*
 * Times pieces of work and prints how ratios of those times compare with their targets. One way of
 * timing hands a single piece to the benchmark library and picks out its fastest repetition, while
 * the other alternates two pieces by itself. Verdicts go to standard output and raw timings to
 * standard error, so the two can be read apart.
 */
#include "support/Ratio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace bench {
namespace {

struct BestRun : benchmark::BenchmarkReporter
{
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Repetitions also bring in summary rows such as the mean, which are skipped. A run of 500
        // iterations in 0.25 s counts as 0.5 ms.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds = std::min(seconds, run.real_accumulated_time / double(run.iterations));
    }

    double seconds = std::numeric_limits<double>::infinity();
};

void report(const std::string& name, double ratio, double target, bool met)
{
    std::printf("%s %.2f %g %s\n", name.c_str(), ratio, target, met ? "met" : "missed");
    std::fflush(stdout);
}

} // namespace

double secondsPerCall(const std::string& name, const std::function<void()>& work, int runs)
{
    const auto loop = [&work](benchmark::State& state) {
        while (state.KeepRunning())
            work();
    };
    // Wall-clock time also covers work that is done on other threads.
    benchmark::RegisterBenchmark(name.c_str(), loop)->UseRealTime()->MinTime(0.2)->Repetitions(runs);
    BestRun best;
    benchmark::RunSpecifiedBenchmarks(&best, "all");
    // Without this, the next call would run this benchmark again along with its own.
    benchmark::ClearRegisteredBenchmarks();
    std::fprintf(stderr, "  %s: %.4g ms\n", name.c_str(), best.seconds * 1e3);
    return best.seconds;
}

std::pair<double, double> secondsPerCallInTurns(const std::string& ours,
                                                const std::function<void()>& oursWork,
                                                const std::string& peer,
                                                const std::function<void()>& peerWork)
{
    // Each side makes 400 * 100 = 40,000 calls. The average over a turn evens out the clock's
    // resolution, and the best turn is the one least disturbed.
    constexpr int kTurns = 400, kCallsPerTurn = 100;
    const auto timeTurn = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        for (int call = 0; call < kCallsPerTurn; ++call)
            work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               kCallsPerTurn;
    };
    double oursBest = std::numeric_limits<double>::infinity(), peerBest = oursBest;
    for (int turn = 0; turn < kTurns; ++turn) {
        oursBest = std::min(oursBest, timeTurn(oursWork));
        peerBest = std::min(peerBest, timeTurn(peerWork));
    }
    std::fprintf(stderr, "  %s: %.4g ms\n  %s: %.4g ms\n", ours.c_str(), oursBest * 1e3, peer.c_str(),
                 peerBest * 1e3);
    return {oursBest, peerBest};
}

void reportAtMost(const std::string& name, double ratio, double target)
{
    // A ratio equal to the target is met. NaN fails the comparison, so a measurement that yields
    // it is reported as missed.
    report(name, ratio, target, ratio <= target);
}

void reportAtLeast(const std::string& name, double ratio, double target)
{
    report(name, ratio, target, ratio >= target);
}

} // namespace bench
