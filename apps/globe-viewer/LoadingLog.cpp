/*
 * Gathers the notifications of both osgEarth and OSG in one list for as long as the object lives.
 * takeReason hands out the first message and empties the list, so the destructor then prints only
 * what came later.
 */
#include "LoadingLog.h"

#include "earth/core/Notify.h"

#include <iostream>
#include <regex>

namespace {

class ForwardingHandler : public osg::NotifyHandler
{
public:
    explicit ForwardingHandler(osgEarth::NotifyHandler handler) : _handler(std::move(handler)) {}
    void notify(osg::NotifySeverity severity, const char* message) override { _handler(severity, message); }

private:
    osgEarth::NotifyHandler _handler;
};

} // namespace

LoadingLog::LoadingLog()
{
    const auto keep = [this](osg::NotifySeverity severity, const std::string& message) {
        const std::lock_guard lock(_mutex);
        // OSG's severities grow as they matter less, so anything beyond WARN, such as INFO, is
        // printed at once and never becomes the reason.
        if (severity > osg::WARN)
            std::cerr << message;
        else
            _messages.push_back(message);
    };
    osgEarth::setNotifyHandler(keep);
    osg::setNotifyHandler(new ForwardingHandler(keep));
}

LoadingLog::~LoadingLog()
{
    // Both handlers hold a pointer to this object, so they are replaced before it goes.
    osg::setNotifyHandler(_formerOsgHandler);
    osgEarth::setNotifyHandler({});
    for (const std::string& message : _messages)
        std::cerr << message;
}

std::string LoadingLog::takeReason()
{
    const std::lock_guard lock(_mutex);
    const std::string first = _messages.empty() ? "the reason is not known" : _messages.front();
    _messages.clear();

    // Such as "[osgEarth]* [MapReader] Cannot read a.earth: ", before the reason itself.
    static const std::regex preamble(R"(^(\[\w+\]\*? +)*((Cannot read|Error reading file) .*?: )?|\s+$)");
    // "[osgEarth]* [MapReader] Cannot read a.earth: no such file" becomes "no such file"; the
    // pattern's last part drops the line end.
    return std::regex_replace(first, preamble, "");
}
