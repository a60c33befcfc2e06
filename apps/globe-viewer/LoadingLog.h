#pragma once

#include <osg/Notify>
#include <osg/ref_ptr>

#include <mutex>
#include <string>
#include <vector>

/// Holds the log back while a file loads. Every layer reports a failure in its own words, and the user is
/// better served by the first of them alone.
class LoadingLog
{
public:
    LoadingLog();
    /// Passes the messages on to standard error, unless one has been taken as the reason for a failure.
    ~LoadingLog();

    /// The first message, without its tags.
    std::string takeReason();

private:
    const osg::ref_ptr<osg::NotifyHandler> _formerOsgHandler = osg::getNotifyHandler();
    std::mutex _mutex;
    std::vector<std::string> _messages;
};
