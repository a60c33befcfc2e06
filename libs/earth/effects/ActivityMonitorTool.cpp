/*
 * On each frame event, compares the registry's activities with those last shown, and rebuilds the
 * box's labels only when they differ.
 */
#include "earth/effects/ActivityMonitorTool.h"

#include "earth/controls/LabelControl.h"
#include "earth/core/Registry.h"

namespace osgEarth::Util {

bool ActivityMonitorTool::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& /*action*/)
{
    if (event.getEventType() != osgGA::GUIEventAdapter::FRAME)
        return false;

    std::vector<std::string> activities = Registry::instance()->getActivities();
    if (activities != _shown) {
        _shown = std::move(activities);
        _box->clearControls();
        for (const std::string& activity : _shown)
            _box->addControl(new Controls::LabelControl(activity, Controls::LabelControl::kSmallFont));
    }
    // The event is left unhandled, so that other handlers act on the frame too.
    return false;
}

} // namespace osgEarth::Util
