#pragma once

#include <osg/Image>
#include <osgViewer/Viewer>

#include <string>

namespace support {

/// A real viewer, with its database pager, that draws into a pixel buffer on the calling thread.
/// It starts with a black background and a 30 degree perspective, and has no camera manipulator.
class OffscreenViewer : public osgViewer::Viewer
{
public:
    explicit OffscreenViewer(int width = 256, int height = 256);
    ~OffscreenViewer() override;

    /// Draws frames until the pager has nothing left to load. Throws when that takes minutes.
    void settle();

    /// Draws one frame and returns it as RGBA, bottom row first.
    osg::ref_ptr<osg::Image> picture();
};

/// The number of pixels of which some channel differs by more than the tolerance (of 255).
int countDifferentPixels(const osg::Image& a, const osg::Image& b, int tolerance = 0);

/// Writes "<name>.png" into the folder that VELTRIX_TEST_PICTURES names, if it is set, for a person to look
/// at.
void keepPicture(const osg::Image& picture, const std::string& name);

} // namespace support
