#pragma once

#include "earth/controls/Container.h"

#include <osgGA/GUIEventHandler>

namespace osgEarth::Util {

/// Keeps a box filled with the Registry's activities, such as the tiles that are being built.
class ActivityMonitorTool : public osgGA::GUIEventHandler
{
public:
    explicit ActivityMonitorTool(Controls::VBox* box) : _box(box) {}

    using osgGA::GUIEventHandler::handle;
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& action) override;

private:
    osg::ref_ptr<Controls::VBox> _box;
    std::vector<std::string> _shown;
};

} // namespace osgEarth::Util
