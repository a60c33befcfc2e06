#pragma once

#include "globeview/maphelper/PictureToFile.h"

#include <osgGA/GUIEventHandler>

namespace osgEarth::Util {

/// Saves a picture of every frame that the view draws, from one press of its key to the next, as the capture
/// key saves one, and says where they went. Event thread.

class FrameRecorder : public osgGA::GUIEventHandler
{
public:
    FrameRecorder(osgViewer::ScreenCaptureHandler& capture, PictureToFile& pictures, int key = 'M');

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& action) override;
    void getUsage(osg::ApplicationUsage& usage) const override;

private:
    void toggle(osgViewer::ScreenCaptureHandler& capture, osgViewer::ViewerBase& viewer);

    const osg::observer_ptr<osgViewer::ScreenCaptureHandler> _capture;
    const osg::ref_ptr<PictureToFile> _pictures;
    const int _key;
    bool _recording = false;
};

} // namespace osgEarth::Util
