/*
 * Holds one level and one handler for the whole process: the logging macros check the level first,
 * and a message's destructor then hands its text to the handler or to standard error.
 */
#include "earth/core/Notify.h"

#include <osgDB/FileNameUtils>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace osgEarth {
namespace {

osg::NotifySeverity levelFromEnvironment()
{
    constexpr std::pair<const char*, osg::NotifySeverity> kLevels[] = {
        {"FATAL", osg::FATAL}, {"WARN", osg::WARN}, {"INFO", osg::INFO}, {"DEBUG", osg::DEBUG_INFO}};
    if (const char* wanted = std::getenv("OSGEARTH_NOTIFY_LEVEL")) {
        for (const auto& [name, level] : kLevels)
            if (osgDB::equalCaseInsensitive(wanted, name))
                return level;
    }
    return osg::NOTICE;
}

struct Log
{
    // Atomic, so that checking the level takes no lock.
    std::atomic<osg::NotifySeverity> level{levelFromEnvironment()};
    std::mutex mutex;
    NotifyHandler handler;
};

/// Never destroyed, because the destructors of other statics may still log.
Log& theLog()
{
    static auto* log = new Log;
    return *log;
}

} // namespace

osg::NotifySeverity getNotifyLevel()
{
    return theLog().level;
}

void setNotifyLevel(osg::NotifySeverity level)
{
    theLog().level = level;
}

bool isNotifyEnabled(osg::NotifySeverity severity)
{
    // More severe levels have lower numbers: at NOTICE, WARN passes and INFO does not.
    return severity <= getNotifyLevel();
}

void setNotifyHandler(NotifyHandler handler)
{
    const std::lock_guard lock(theLog().mutex);
    theLog().handler = std::move(handler);
}

NotifyMessage::~NotifyMessage()
{
    // Held while the handler runs, so a handler must not log at an enabled level or call
    // setNotifyHandler().
    const std::lock_guard lock(theLog().mutex);
    if (theLog().handler)
        theLog().handler(_severity, _text.str());
    else
        std::fputs(_text.str().c_str(), stderr);
}

} // namespace osgEarth
