#pragma once

#include <osg/Notify>

#include <mutex>
#include <string>
#include <vector>

namespace support {

/// Collects the map framework's log, from every thread, for as long as it lives.
class CapturedLog
{
public:
    explicit CapturedLog(osg::NotifySeverity level = osg::NOTICE);
    ~CapturedLog();

    /// All the messages, joined.
    std::string text() const;
    std::vector<std::string> warnings() const;

private:
    osg::NotifySeverity _formerLevel;
    mutable std::mutex _mutex;
    std::string _text;
    std::vector<std::string> _warnings;
};

} // namespace support
