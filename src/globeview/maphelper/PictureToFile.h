#pragma once

#include <osgViewer/ViewerEventHandlers>

#include <mutex>
#include <string>

namespace osgEarth::Util {

/// Saves what the screen-capture keys take, under the names that OSG's own operation gives
/// ("screen_shot_<context>_<number>.jpg" in the working folder), but never over a file with half a picture,
/// and says where each picture went or why it could not. A series of pictures, one a frame, is told of once,
/// as a whole, at its end. Pictures come on the draw thread; series begin and end on any other.
class PictureToFile : public osgViewer::ScreenCaptureHandler::WriteToFile
{
public:
    PictureToFile();

    void operator()(const osg::Image& image, unsigned int contextID) override;

    /// The pictures from now on make a series, until endSeries().
    void beginSeries();
    /// Says how many pictures of the series were saved, the names of the first and the last, and why any
    /// could not be.
    void endSeries();

private:
    struct Series
    {
        bool open = false;
        int saved = 0;
        int failed = 0;
        std::string first, last, failure;
    };

    std::string nextFileName(unsigned int contextID);
    /// Whether a series takes the outcome, which is then told of at its end.
    bool joinSeries(const std::string& file, const char* failure);

    std::mutex _seriesMutex;
    Series _series;
};

} // namespace osgEarth::Util
