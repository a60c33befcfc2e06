#include "support/OffscreenViewer.h"

#include <gtest/gtest.h>

// When this fails, the machine cannot draw, and the failures of the other rendering tests mean nothing.
TEST(OffscreenViewer, ReadsBackWhatOpenGLDrew)
{
    support::OffscreenViewer viewer(8, 4);
    viewer.setSceneData(new osg::Group);
    viewer.getCamera()->setClearColor({0, 1, 0, 1});
    EXPECT_EQ(viewer.picture()->getColor(7, 3), osg::Vec4(0, 1, 0, 1));
}
