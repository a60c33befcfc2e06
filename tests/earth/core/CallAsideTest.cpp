#include "earth/core/CallAside.h"

#include <gtest/gtest.h>
#include <osg/ref_ptr>

#include <future>
#include <stdexcept>
#include <thread>

using namespace osgEarth;

namespace {

TEST(CallAside, ReturnsWhatTheWorkReturnsAndRethrowsWhatItThrows)
{
    EXPECT_EQ(callAside(nullptr, [] { return 7; }), 7);
    EXPECT_THROW(callAside(nullptr, []() -> int { throw std::runtime_error("unreadable"); }),
                 std::runtime_error);
}

TEST(CallAside, GoesOnWithoutTheWorkOnceTheLoadIsCancelled)
{
    std::promise<void> started;
    std::promise<void> release;
    std::promise<bool> sawGivenUp;
    const osg::ref_ptr<ProgressCallback> load = new ProgressCallback;
    std::thread canceller([&, begun = started.get_future()] {
        begun.wait();
        load->cancel();
    });

    const std::shared_future<void> released = release.get_future().share();
    const std::optional<int> result = callAside(load.get(), [&, released] {
        started.set_value();
        released.wait(); // as a read waits for a server that never answers
        sawGivenUp.set_value(isCanceled(nullptr));
        return 1;
    });
    canceller.join();
    EXPECT_FALSE(result);

    // The given-up work keeps its thread; another load's work runs on another, and is not given up.
    EXPECT_EQ(callAside(nullptr, [] { return isCanceled(nullptr); }), false);
    release.set_value();
    EXPECT_TRUE(sawGivenUp.get_future().get());
}

} // namespace
