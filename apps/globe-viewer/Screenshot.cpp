#include "Screenshot.h"

#include "earth/core/Files.h"
#include "platform/CWinThread.h"
#include "platform/WindowPicture.h"

#include <osg/Image>
#include <osgDB/FileNameUtils>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

/// A tile that arrives asks for its children a frame later, and the screen lags two frames behind the cull.
constexpr int kQuietFrames = 6;

/// Looks at the views before every frame of the first, and wakes the UI thread once they stay at rest.
class RestWatch : public kvx::views::view::IViewEvent
{
public:
    explicit RestWatch(const std::vector<GlobeView>& views) : _views(views) {}

    bool isDone() const { return _quietFrames >= kQuietFrames; }

    void OnPreFrame() override
    {
        const bool quiet = std::all_of(_views.begin(), _views.end(), std::mem_fn(&GlobeView::isAtRest));
        _quietFrames = quiet ? _quietFrames + 1 : 0;
        if (isDone())
            PostThreadMessage(_uiThread, WM_USER);
        else
            _views.front().port().AddViewEvent(this);
    }

private:
    const std::vector<GlobeView>& _views;
    const ThreadId _uiThread = GetCurrentThreadId();
    std::atomic<int> _quietFrames{0};
};

osg::ref_ptr<osg::Image> toImage(const WindowPicture& picture)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(picture.width, picture.height, 1, GL_RGB, GL_UNSIGNED_BYTE);
    unsigned char* channel = image->data();
    for (const std::uint32_t pixel : picture.pixels)
        for (const int shift : {16, 8, 0})
            *channel++ = static_cast<unsigned char>(pixel >> shift);
    image->flipVertical();
    return image;
}

/// Whether a file can be made beside the one that a link, if any, leads to, as the picture is written to a
/// new file there before it takes the target's name. Nothing is left behind.
std::error_code openingError(const std::string& file)
{
    std::error_code error;
    const std::filesystem::path target =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file), error);
    if (error)
        return error;
    const std::string probe = target.string() + "." + std::to_string(getpid()) + ".probe";
    std::FILE* opened = std::fopen(probe.c_str(), "wx");
    if (!opened)
        return {errno, std::generic_category()};
    std::fclose(opened);
    std::remove(probe.c_str());
    return {};
}

/// Whether the writer can make such a picture in memory, from where it goes to the disk.
bool canWriteImagesAs(const std::string& extension)
{
    const osg::ref_ptr<osg::Image> pixel = new osg::Image;
    pixel->allocateImage(1, 1, 1, GL_RGB, GL_UNSIGNED_BYTE);
    try {
        return !osgEarth::encodeImage(*pixel, extension).empty();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void checkScreenshotCanBeSaved(const std::string& file, int width, int height)
{
    const std::string failure = "cannot save " + file + ": ";
    const std::string extension = osgDB::getLowerCaseFileExtension(file);
    if (extension.empty())
        throw std::runtime_error(failure +
                                 "the name needs an extension, such as .png, for the kind of picture");
    if (!canWriteImagesAs(extension))
        throw std::runtime_error(failure + "pictures cannot be written as ." + extension);
    // The picture takes the place of a file only. Opening a FIFO to write would wait for a reader.
    if (std::error_code ignored;
        std::filesystem::exists(file, ignored) && !std::filesystem::is_regular_file(file, ignored))
        throw std::runtime_error(failure + "it is not a file");
    if (const std::error_code error = openingError(file))
        throw std::runtime_error(failure + error.message());

    const CRect screen = GetScreenRect();
    if (width > screen.Width() || height > screen.Height())
        throw std::runtime_error(failure + "a window of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " does not fit on the screen, which is " +
                                 std::to_string(screen.Width()) + "x" + std::to_string(screen.Height()));
}

void saveScreenshot(const CWnd& window, const std::vector<GlobeView>& views, const std::string& file)
{
    const osg::ref_ptr<RestWatch> watch = new RestWatch(views);
    views.front().port().AddViewEvent(watch);
    while (!watch->isDone())
        if (!AfxGetThread()->PumpMessage())
            throw std::runtime_error("the window was closed before " + file + " could be saved");

    const std::optional<WindowPicture> picture = CaptureWindow(window.GetSafeHwnd());
    if (!picture)
        throw std::runtime_error("cannot save " + file + ": the window does not lie wholly on the screen");
    try {
        osgEarth::replaceImageFile(*toImage(*picture), file);
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot save " + file + ": " + error.what());
    }
}
