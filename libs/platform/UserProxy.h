#pragma once

#include <optional>
#include <string>

struct ProxyServer
{
    std::string host;
    int port = 0;
};

/// The proxy that the environment variable http_proxy names, as "host:port", as a URL, or as a list of
/// "scheme=host:port" separated by ';'. Empty when it names none, or gives no usable port.
/// A user name and password in it are left out.
std::optional<ProxyServer> GetUserProxy();
