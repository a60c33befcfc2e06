#include "support/OffscreenViewer.h"

#include "earth/core/PagerThreads.h"
#include "platform/GraphicsDriver.h"

#include <osgDB/DatabasePager>
#include <osgDB/WriteFile>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace support {
namespace {

constexpr int kChannels = 4;

osg::ref_ptr<osg::GraphicsContext> createPixelBuffer(int width, int height)
{
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->readDISPLAY();
    traits->setUndefinedScreenDetailsToDefaultScreen();
    traits->width = width;
    traits->height = height;
    traits->pbuffer = true;
    osg::ref_ptr<osg::GraphicsContext> context = osg::GraphicsContext::createGraphicsContext(traits);
    if (!context)
        throw std::runtime_error("No OpenGL context: this needs a display, which scripts/test provides");
    KeepGraphicsDriverLoaded();
    return context;
}

struct ReadPixels : osg::Camera::DrawCallback
{
    void operator()(osg::RenderInfo& info) const override
    {
        const osg::Viewport& viewport = *info.getCurrentCamera()->getViewport();
        image->readPixels(0, 0, int(viewport.width()), int(viewport.height()), GL_RGBA, GL_UNSIGNED_BYTE);
    }

    osg::ref_ptr<osg::Image> image = new osg::Image;
};

} // namespace

OffscreenViewer::OffscreenViewer(int width, int height)
{
    setThreadingModel(SingleThreaded);
    setUseConfigureAffinity(false);
    osg::Camera& camera = *getCamera();
    camera.setGraphicsContext(createPixelBuffer(width, height));
    camera.setViewport(0, 0, width, height);
    camera.setProjectionMatrixAsPerspective(30.0, double(width) / height, 1.0, 1000.0);
    camera.setClearColor({0, 0, 0, 1});
    camera.setDrawBuffer(GL_FRONT);
    camera.setReadBuffer(GL_FRONT);
}

OffscreenViewer::~OffscreenViewer()
{
    // The viewer's own teardown frees the pager's requests, and the tiles in them, without joining the
    // threads that made them.
    osgEarth::stopPagerThreads(getDatabasePager());
}

void OffscreenViewer::settle()
{
    // A request moves between the pager's lists unseen, so one idle frame proves nothing.
    constexpr int kIdleFramesNeeded = 5;
    const auto deadline = std::chrono::steady_clock::now() + 5min;
    for (int idleFrames = 0; idleFrames < kIdleFramesNeeded;) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("The pager never came to rest");
        frame();
        idleFrames = getDatabasePager()->getRequestsInProgress() ? 0 : idleFrames + 1;
        std::this_thread::sleep_for(2ms);
    }
}

osg::ref_ptr<osg::Image> OffscreenViewer::picture()
{
    const osg::ref_ptr<ReadPixels> read = new ReadPixels;
    getCamera()->addFinalDrawCallback(read);
    frame();
    getCamera()->removeFinalDrawCallback(read);
    return read->image;
}

int countDifferentPixels(const osg::Image& a, const osg::Image& b, int tolerance)
{
    const auto alike = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    int count = 0;
    for (int t = 0; t < a.t(); ++t)
        for (int s = 0; s < a.s(); ++s)
            count += !std::equal(a.data(s, t), a.data(s, t) + kChannels, b.data(s, t), alike);
    return count;
}

void keepPicture(const osg::Image& picture, const std::string& name)
{
    if (const char* folder = std::getenv("VELTRIX_TEST_PICTURES"))
        osgDB::writeImageFile(picture, std::string(folder) + "/" + name + ".png");
}

} // namespace support
