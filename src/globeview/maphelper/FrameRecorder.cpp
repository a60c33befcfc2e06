/*
 * Makes one key a switch between recording and idling. The capture handler and the picture writer
 * are driven as a pair, so that the frames taken between two presses are reported as one series
 * and not one by one.
 */
#include "globeview/maphelper/FrameRecorder.h"

#include "earth/core/Notify.h"
#include "globeview/maphelper/LogTag.h"

#include <osg/ApplicationUsage>
#include <osgViewer/View>

#include <filesystem>

namespace osgEarth::Util {

using Input = osgGA::GUIEventAdapter;

FrameRecorder::FrameRecorder(osgViewer::ScreenCaptureHandler& capture, PictureToFile& pictures, int key)
    : _capture(&capture), _pictures(&pictures), _key(key)
{}

bool FrameRecorder::handle(const Input& event, osgGA::GUIActionAdapter& action)
{
    // With the default 'M', a small 'm' is another key and is left to other handlers.
    if (event.getEventType() != Input::KEYDOWN || event.getKey() != _key)
        return false;
    osg::ref_ptr<osgViewer::ScreenCaptureHandler> capture;
    auto* view = dynamic_cast<osgViewer::View*>(&action);
    if (view && view->getViewerBase() && _capture.lock(capture))
        toggle(*capture, *view->getViewerBase());
    // The key counts as handled even when the capture handler is gone and nothing was toggled.
    return true;
}

void FrameRecorder::toggle(osgViewer::ScreenCaptureHandler& capture, osgViewer::ViewerBase& viewer)
{
    _recording = !_recording;
    if (!_recording) {
        capture.stopCapture();
        _pictures->endSeries();
        return;
    }
    // The series opens before the first capture, or that picture would be announced on its own.
    _pictures->beginSeries();
    // The first picture puts the capture on the view's cameras, which a start of a capture alone does not.
    capture.captureNextFrame(viewer);
    // A negative count sets no limit, so the capture runs until stopCapture().
    capture.setFramesToCapture(-1);
    capture.startCapture();
    OE_NOTICE << kHelperTag << "Saving a picture of every frame in "
              << std::filesystem::current_path().string() << ", until " << char(_key) << " is pressed again"
              << std::endl;
}

void FrameRecorder::getUsage(osg::ApplicationUsage& usage) const
{
    usage.addKeyboardMouseBinding(std::string(1, char(_key)), "Start or stop saving every frame");
}

} // namespace osgEarth::Util
