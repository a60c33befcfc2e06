#pragma once

#include <osg/Notify>

#include <functional>
#include <sstream>
#include <string>

namespace osgEarth {

/// The least severe level that is logged: NOTICE, or what OSGEARTH_NOTIFY_LEVEL names (WARN, INFO, DEBUG...).
osg::NotifySeverity getNotifyLevel();
void setNotifyLevel(osg::NotifySeverity level);
bool isNotifyEnabled(osg::NotifySeverity severity);

/// Receives whole messages, one at a time, on the thread that wrote them.
using NotifyHandler = std::function<void(osg::NotifySeverity, const std::string&)>;

/// Redirects the log. An empty handler sends it to standard error again.
void setNotifyHandler(NotifyHandler handler);

/// Collects one message and logs it when it goes out of scope, so that threads never interleave theirs.
class NotifyMessage
{
public:
    explicit NotifyMessage(osg::NotifySeverity severity) : _severity(severity) {}
    ~NotifyMessage();

    std::ostream& stream() { return _text; }

private:
    osg::NotifySeverity _severity;
    std::ostringstream _text;
};

} // namespace osgEarth

/// A stream for one message, which ends its own lines. The operands are not evaluated when the level is off.
#define OE_NOTIFY(severity)                                                                                  \
    for (bool oeEnabled = osgEarth::isNotifyEnabled(severity); oeEnabled; oeEnabled = false)                 \
    osgEarth::NotifyMessage(severity).stream()

#define OE_WARN OE_NOTIFY(osg::WARN) << "[osgEarth]* "
#define OE_NOTICE OE_NOTIFY(osg::NOTICE) << "[osgEarth]  "
#define OE_INFO OE_NOTIFY(osg::INFO) << "[osgEarth]  "
#define OE_DEBUG OE_NOTIFY(osg::DEBUG_INFO) << "[osgEarth]  "
