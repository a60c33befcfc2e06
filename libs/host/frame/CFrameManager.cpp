/*
 * Keeps the main frame in one atomic pointer, which any thread can read or swap without a lock.
 */
#include "host/frame/CFrameManager.h"

#include <atomic>

namespace kvx::platform::frame {
namespace {

std::atomic<IMainFrame*> mainFrame{nullptr};

} // namespace

IMainFrame* CFrameManager::GetMainFrame()
{
    return mainFrame;
}

void CFrameManager::SetMainFrame(IMainFrame* frame)
{
    mainFrame = frame;
}

} // namespace kvx::platform::frame
