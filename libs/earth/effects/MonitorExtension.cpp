/*
 * Shows the process's resident memory in a label that is refreshed from the viewer's frame events.
 * The event handler owns the label and the panel displays that same object, so a new reading
 * appears without the panel being rebuilt. Connecting to a view starts the updates; until then the
 * label keeps the figure from its construction.
 */
#include "earth/controls/LabelControl.h"
#include "earth/effects/PanelExtension.h"

#include <osgViewer/View>
#include <unistd.h>

#include <fstream>

namespace osgEarth::Util {
namespace {

using Controls::LabelControl;

std::string describeMemory()
{
    constexpr long kMebibyte = 1 << 20;
    // The first two fields of statm, both counted in pages; just the second is shown.
    long totalPages = 0, residentPages = 0;
    if (!(std::ifstream("/proc/self/statm") >> totalPages >> residentPages))
        return "Memory in use: unknown";
    // Multiplies before dividing, to lose less to whole numbers: 25600 pages of 4096 bytes give
    // 100 MiB. Fractions are dropped.
    return "Memory in use: " + toString(residentPages * sysconf(_SC_PAGESIZE) / kMebibyte) + " MiB";
}

/// Renews the figure, seldom enough for it to be read.
class MemoryReadout : public osgGA::GUIEventHandler
{
public:
    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& /*action*/) override
    {
        constexpr double kIntervalSeconds = 0.5;
        // A reading at 10.0 s puts off the next to the first frame at or after 10.5 s.
        if (event.getEventType() == osgGA::GUIEventAdapter::FRAME && event.getTime() >= _nextReading) {
            _nextReading = event.getTime() + kIntervalSeconds;
            label->setText(describeMemory());
        }
        // Never consumes the event, so other handlers still receive it.
        return false;
    }

    const osg::ref_ptr<LabelControl> label = new LabelControl(describeMemory(), LabelControl::kSmallFont);

private:
    // In the time of the events; zero lets the first frame take a reading.
    double _nextReading = 0;
};

/// The extension "monitor": shows how much memory the process has in use.
class MonitorExtension : public PanelExtension<MonitorExtension>, public ExtensionInterface<osg::View>
{
public:
    static constexpr const char* kPluginName = "osgearth_monitor";
    static constexpr const char* kClassName = "MonitorExtension";

    using PanelExtension::PanelExtension;

    using PanelExtension::connect;
    using PanelExtension::disconnect;

    bool connect(osg::View* view) override
    {
        // Event handlers belong to osgViewer's view, so any other kind is refused.
        auto* viewer = dynamic_cast<osgViewer::View*>(view);
        if (viewer)
            viewer->addEventHandler(_readout);
        return viewer != nullptr;
    }

    bool disconnect(osg::View* view) override
    {
        if (auto* viewer = dynamic_cast<osgViewer::View*>(view))
            viewer->removeEventHandler(_readout);
        return true;
    }

private:
    osg::ref_ptr<Controls::Control> createPanel() override { return _readout->label; }

    // Made with the extension, so the panel and the view can be connected in either order.
    osg::ref_ptr<MemoryReadout> _readout = new MemoryReadout;
};

const osgDB::RegisterReaderWriterProxy<ExtensionLoader<MonitorExtension>> kRegistration;

} // namespace
} // namespace osgEarth::Util
