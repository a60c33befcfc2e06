/*
 * Checks two on-screen readouts without opening a window. Points go through the mouse coordinates
 * callback into a label, whose text is compared for each formatter, and the activity monitor is
 * fed frame events by hand while an activity starts and ends in the shared registry.
 */
#include "earth/controls/LabelControl.h"
#include "earth/core/Registry.h"
#include "earth/effects/ActivityMonitorTool.h"
#include "earth/effects/MouseCoordsTool.h"

#include <gtest/gtest.h>
#include <osgViewer/View>

using namespace osgEarth;
using namespace osgEarth::Util;

namespace {

std::string readout(const GeoPoint& point, const Formatter* formatter)
{
    // The label starts with other text, so the case of an invalid point proves that it is cleared
    // and not left as it was.
    const osg::ref_ptr<Controls::LabelControl> label = new Controls::LabelControl("stale");
    // The temporary ref_ptr keeps the callback alive until set() returns, then frees it.
    osg::ref_ptr<MouseCoordsLabelCallback>(new MouseCoordsLabelCallback(label, formatter))->set(point);
    return label->getText();
}

TEST(Readout, WritesAPointInEachFormat)
{
    const osg::ref_ptr<Formatter> degrees = new LatLongFormatter(LatLongFormatter::FORMAT_DECIMAL_DEGREES);
    const osg::ref_ptr<Formatter> dms =
        new LatLongFormatter(LatLongFormatter::FORMAT_DEGREES_MINUTES_SECONDS);
    const osg::ref_ptr<Formatter> mgrs = new MGRSFormatter;
    const SpatialReference* wgs84 = SpatialReference::wgs84();
    const GeoPoint ridge(wgs84, -84.25, 36.59, 551.7);
    const GeoPoint inUTM(SpatialReference::get("EPSG:32617"), 512345.6, 4054321.4, 3);

    // 0.59 degrees is 35.4 minutes, hence 35'24". Longitude 190 wraps to 170 west, and -9.9999999
    // must carry to 10°00'00" and not show 60 seconds. MGRS cuts off where the plain format
    // rounds: 512345.6 gives 12345. The pole lies outside UTM and has a zone letter without a
    // number.
    const struct
    {
        GeoPoint point;
        const Formatter* formatter;
        const char* text;
    } cases[] = {
        {ridge, nullptr, "-84.25000, 36.59000, 552 m"},
        {ridge, degrees, "36.59000°N, 084.25000°W, 552 m"},
        {ridge, dms, "36°35'24.00\"N, 084°15'00.00\"W, 552 m"},
        {{wgs84, 190, -9.9999999}, dms, "10°00'00.00\"S, 170°00'00.00\"W, 0 m"},
        {inUTM, nullptr, "512345.6, 4054321.4, 3 m"},
        {inUTM, mgrs, "17S NA 12345 54321, 3 m"},
        {{wgs84, 0, 90}, mgrs, "Z AH 00000 00000, 0 m"},
        {{}, mgrs, ""},
    };
    for (const auto& [point, formatter, text] : cases)
        EXPECT_EQ(readout(point, formatter), text);
}

TEST(ActivityMonitor, ShowsWhatIsUnderWay)
{
    const osg::ref_ptr<Controls::VBox> box = new Controls::VBox;
    const osg::ref_ptr<ActivityMonitorTool> tool = new ActivityMonitorTool(box);
    const osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    const osg::ref_ptr<osgGA::GUIEventAdapter> frame = new osgGA::GUIEventAdapter;
    frame->setEventType(osgGA::GUIEventAdapter::FRAME);

    Registry::instance()->startActivity("3/1/2");
    // The registry alone changes nothing on screen; the box is brought up to date when the tool
    // handles a frame.
    tool->handle(*frame, *view);
    ASSERT_EQ(box->getControls().size(), 1u);
    EXPECT_EQ(dynamic_cast<Controls::LabelControl&>(*box->getControls()[0]).getText(), "3/1/2");

    // The registry is shared by the whole process, so the activity has to be ended here in any
    // case.
    Registry::instance()->endActivity("3/1/2");
    tool->handle(*frame, *view);
    EXPECT_TRUE(box->getControls().empty());
}

} // namespace
