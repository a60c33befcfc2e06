/*
 * Checks what closing a view leaves behind: no reference to it in the host's selection and pointer
 * state, and a render loop that idles but still takes messages. Both tests rely on close returning
 * only after the render thread has let the view's scene go. PassCounter measures the loop from
 * within, through messages posted to its thread.
 */
#include "globeview/TestHost.h"
#include "host/frame/CSynchronizer.h"
#include "host/model/CModelManager.h"
#include "host/views/CViewManager.h"
#include "host/views/SelectionSetManager.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace kvx::designfile::model;
using kvx::views::selection::SelectionSetManager;
using kvx::views::view::CViewManager;

namespace {

using ClosingAView = TestHost;

/// Counts the render loop's passes: a host message that posts itself again each time it runs, which the
/// loop does twice a pass.
class PassCounter : public std::enable_shared_from_this<PassCounter>
{
public:
    explicit PassCounter(ThreadId renderThread) : _renderThread(renderThread) {}

    void start() { post(); }
    void stop() { _stopped = true; }
    // Rounds down: five runs count as two passes.
    int passes() const { return _runs / 2; }

private:
    void post()
    {
        // The queued message shares ownership, so the counter outlives the test if a run is still
        // pending. This needs an object held by a shared_ptr.
        CSynchronizer::GetInst()->postAsyncMessage(_renderThread, [self = shared_from_this()] {
            ++self->_runs;
            // After stop, a message already queued still runs and counts, but posts no successor.
            if (!self->_stopped)
                self->post();
        });
    }

    const ThreadId _renderThread;
    std::atomic<int> _runs{0};
    std::atomic<bool> _stopped{false};
};

TEST_F(ClosingAView, ClearsTheHostsHitElementTheActiveModelsSelectionAndTheViewUnderThePointer)
{
    CGlobeViewPort& view = open();
    const osg::ref_ptr<DesignModel> model = new DesignModel(nullptr, L"", ModelType::Normal);
    const osg::ref_ptr<ElementRef> element = model->AddToModel(new osg::Node);
    CModelManager::GetInst()->SetActiveModel(model);
    SelectionSetManager& selection = *SelectionSetManager::GetManager();
    selection.AddElements(model.get(), {element});
    selection.SetHitElement(element);
    CViewManager::GetManager()->MouseEnterView(&view);

    close(view);
    EXPECT_FALSE(selection.GetHitElement());
    EXPECT_EQ(selection.NumSelected(model.get()), 0U);
    EXPECT_EQ(CViewManager::GetManager()->GetViewUnderMouse(), nullptr);
}

TEST_F(ClosingAView, LetsTheLoopRestOnceItWasTheLast)
{
    CGlobeViewPort& view = open();
    // The thread's id is read now, as the view is gone after close.
    const auto counter = std::make_shared<PassCounter>(view.GetRenderThreadId());
    close(view);

    counter->start();
    // Waits for a first pass, so that the half second below measures a loop already at work.
    ASSERT_TRUE(support::waitUntil([&] { return counter->passes() > 0; }));
    const int before = counter->passes();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int passes = counter->passes() - before;
    counter->stop();

    // A rest is 100 ms, so some five passes; one that spins makes thousands.
    EXPECT_GT(passes, 0) << "the loop still serves the host's messages";
    EXPECT_LE(passes, 10);
}

} // namespace
