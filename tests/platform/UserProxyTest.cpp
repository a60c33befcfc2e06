#include "platform/UserProxy.h"

#include <gtest/gtest.h>

namespace {

std::string proxyFor(const char* setting)
{
    setenv("http_proxy", setting, 1);
    const std::optional<ProxyServer> proxy = GetUserProxy();
    return proxy ? proxy->host + " " + std::to_string(proxy->port) : "none";
}

TEST(UserProxy, YieldsTheRealHostAndPortOrNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"gate.example:8080", "gate.example 8080"},
        {"http://gate.example:3128/", "gate.example 3128"},
        {"http://gate.example:80", "gate.example 80"},
        {"http://ann:se=cr;et@gate.example:3128", "gate.example 3128"},
        {"[::1]:8080", "[::1] 8080"},
        {"http=one:81;https=two:82", "one 81"},
        {"https=two:82;http=one:81", "one 81"},
        {"ftp=three:83", "three 83"},
        {"", "none"},
        {"gate.example", "none"},
        {"gate.example:0", "none"},
        {"gate.example:70000", "none"},
        {"gate.example:port", "none"},
    };
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ(proxyFor(setting), expected) << setting;

    unsetenv("http_proxy");
    EXPECT_FALSE(GetUserProxy());
}

} // namespace
