#pragma once

#include <osgViewer/ViewerEventHandlers>

namespace osgEarth::Util {

/// Saves what the screen-capture keys take, under the names that OSG's own operation gives
/// ("screen_shot_<context>_<number>.jpg" in the working folder), but never over a file with half a picture,
/// and says where each picture went or why it could not. Draw thread.
class PictureToFile : public osgViewer::ScreenCaptureHandler::WriteToFile
{
public:
    PictureToFile();

    void operator()(const osg::Image& image, unsigned int contextID) override;

private:
    std::string nextFileName(unsigned int contextID);
};

} // namespace osgEarth::Util
