#include "support/CapturedLog.h"

#include "earth/core/Notify.h"

namespace support {

CapturedLog::CapturedLog(osg::NotifySeverity level) : _formerLevel(osgEarth::getNotifyLevel())
{
    osgEarth::setNotifyLevel(level);
    osgEarth::setNotifyHandler([this](osg::NotifySeverity severity, const std::string& message) {
        const std::lock_guard lock(_mutex);
        _text += message;
        if (severity <= osg::WARN)
            _warnings.push_back(message);
    });
}

CapturedLog::~CapturedLog()
{
    osgEarth::setNotifyHandler({});
    osgEarth::setNotifyLevel(_formerLevel);
}

std::string CapturedLog::text() const
{
    const std::lock_guard lock(_mutex);
    return _text;
}

std::vector<std::string> CapturedLog::warnings() const
{
    const std::lock_guard lock(_mutex);
    return _warnings;
}

} // namespace support
