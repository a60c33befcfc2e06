/*
 * Replays stored inputs and made seeds through each fuzz target as ordinary tests, inside the same
 * sandbox that the fuzzer uses, and checks that sandbox first-hand. The fixture points TMPDIR at
 * its own folder, so that temporary files land where the confined thread may still write.
 */
#include "fuzz/Sandbox.h"
#include "fuzz/Target.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <future>

namespace fs = std::filesystem;

namespace {

class Confined : public testing::Test
{
protected:
    Confined() { setenv("TMPDIR", _folder.path().c_str(), true); }
    // Back to the folder around this one, so that the next test's folders are not made inside it.
    ~Confined() override { setenv("TMPDIR", fs::path(_folder.path()).parent_path().c_str(), true); }

    /// On a thread of its own, as there is no way out of the sandbox.
    void inSandbox(const std::function<void()>& work)
    {
        // get() waits for the thread, which keeps the captured references valid, and passes on its
        // exceptions. A skip returns from this function before the work starts.
        std::async(std::launch::async, [&] {
            if (!fuzz::confineTo(_folder.path()))
                GTEST_SKIP() << "The kernel has no Landlock or no seccomp";
            work();
        }).get();
    }

    const support::TempFolder _elsewhere, _folder;
};

TEST_F(Confined, ReachesOnlyItsOwnFolder)
{
    const std::string outside = _elsewhere.write("file", "untouched");
    inSandbox([&] {
        EXPECT_EQ(support::readFile(_folder.write("file", "own")), "own");
        EXPECT_EQ(support::readFile(outside), "");
        _elsewhere.write("file", "overwritten");
        EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), -1);
    });
    // Read on the unconfined thread, where a write that had got through would show.
    EXPECT_EQ(support::readFile(outside), "untouched");
}

class Replay : public Confined, public testing::WithParamInterface<std::string>
{};

TEST_P(Replay, SeedsAndFormerFaults)
{
    std::map<std::string, std::string> inputs;
    // Read before entering the sandbox, from which this folder is out of reach.
    for (const fs::directory_entry& file : fs::directory_iterator(fs::path(VELTRIX_FUZZ_INPUTS) / GetParam()))
        inputs[file.path().filename()] = support::readFile(file.path());

    inSandbox([&] {
        const std::unique_ptr<fuzz::Target> target = fuzz::kTargets.at(GetParam())();
        for (const std::string& seed : target->makeSeeds())
            inputs.emplace("made seed " + std::to_string(inputs.size()), seed);
        for (const auto& [name, input] : inputs)
            EXPECT_NO_THROW(target->run(input)) << name;
    });
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, create] : fuzz::kTargets)
        names.push_back(name);
    return names;
}

// The names become parts of test names, so they may have only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(targetNames()),
                         [](const auto& test) { return test.param; });

} // namespace
