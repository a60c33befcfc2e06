#include "platform/CWinThread.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

TEST(MessageQueue, WakesItsThreadDeliversInOrderAndEndsWithIt)
{
    std::vector<WPARAM> received;
    std::promise<ThreadId> started;
    std::thread receiver([&] {
        AfxGetThread()->SetThreadMessageHandler([&](const MSG& message) {
            received.push_back(message.wParam);
            if (message.wParam == 3)
                PostQuitMessage();
        });
        EXPECT_FALSE(AfxGetThread()->PumpPendingMessage());
        started.set_value(GetCurrentThreadId());
        while (AfxGetThread()->PumpMessage()) {
        }
    });

    const ThreadId id = started.get_future().get();
    for (const WPARAM number : {1, 2, 3})
        EXPECT_TRUE(PostThreadMessage(id, WM_USER, number));
    receiver.join();

    EXPECT_THAT(received, testing::ElementsAre(1, 2, 3));
    EXPECT_FALSE(PostThreadMessage(id, WM_USER));
}

} // namespace
