/*
 * Checks two services shared by the whole process: commands run by name with a text, and messages
 * queued for a thread, which run when that thread asks for them.
 */
#include "host/frame/CCommandMgr.h"
#include "host/frame/CSynchronizer.h"

#include <gtest/gtest.h>

#include <thread>

using kvx::platform::frame::CCommandMgr;

namespace {

TEST(Commands, RunByNameAndKeepTheirFirstHandler)
{
    // Static, so that the handler can reach it without a capture.
    static CString received;
    CCommandMgr& commands = *CCommandMgr::GetCmdManager();
    EXPECT_TRUE(commands.RegistStringParamExecuteFunc(
        L"Say", [](const wchar_t* text) { received += text; }, L"!"));
    EXPECT_FALSE(commands.RegistStringParamExecuteFunc(
        L"Say", [](const wchar_t*) {}, nullptr));

    EXPECT_TRUE(commands.Execute(L"Say", L"hello"));
    // A null text is replaced by the default given at registration, here "!".
    EXPECT_TRUE(commands.Execute(L"Say", nullptr));
    EXPECT_FALSE(commands.Execute(L"Shout", L"hello"));
    EXPECT_EQ(received, L"hello!");
}

TEST(Synchronizer, RunsAThreadsOwnMessagesAndLeavesThoseTheyPostForNextTime)
{
    CSynchronizer& synchronizer = *CSynchronizer::GetInst();
    const ThreadId here = GetCurrentThreadId();
    std::string order;
    synchronizer.postAsyncMessage(here, [&] { order += 'a'; });
    synchronizer.postAsyncMessage(here, [&] { synchronizer.postAsyncMessage(here, [&] { order += 'c'; }); });
    synchronizer.postAsyncMessage(here, [&] { order += 'b'; });

    std::thread([&] { EXPECT_FALSE(synchronizer.runAsyncMessages(true)); }).join();
    // With false one message runs, with true those queued so far. The second round runs the poster
    // and b; c waits for the third.
    for (const auto& [all, expected] : {std::pair{false, "a"}, {true, "ab"}, {true, "abc"}}) {
        EXPECT_TRUE(synchronizer.runAsyncMessages(all));
        EXPECT_EQ(order, expected);
    }
}

} // namespace
