#pragma once

#include "earth/core/Pool.h"
#include "earth/sources/FetchResult.h"

#include <chrono>
#include <optional>

namespace osgEarth {

class ProgressCallback;

/// An HTTP proxy server.
class ProxySettings
{
public:
    ProxySettings(std::string host, int port) : _hostName(std::move(host)), _port(port) {}

    const std::string& hostName() const { return _hostName; }
    int port() const { return _port; }

private:
    std::string _hostName;
    int _port;
};

/// When a request is given up.
struct HTTPLimits
{
    /// Without a connection, or with next to nothing arriving.
    std::chrono::seconds stall{8};
    std::chrono::seconds total{60};
    /// After decompression.
    std::size_t bytes = kMaxFetchedBytes;
    /// What counts as next to nothing.
    long stalledBytesPerSecond = 100;
};

/// Downloads over HTTP and HTTPS, and keeps its connections open for the next request. Any thread.
///
/// A failure that may pass is tried again at once. A server that keeps failing is left alone for a while by
/// every client of the process, whose requests to it then fail without waiting.
class HTTPClient
{
public:
    /// The proxy of every later request in the process, but for those to this machine and to the hosts that
    /// the environment's `no_proxy` lists. Without one, no proxy is used, whatever the environment says.
    static void setProxySettings(const std::optional<ProxySettings>& proxy);
    static std::optional<ProxySettings> getProxySettings();

    explicit HTTPClient(const HTTPLimits& limits = {});
    ~HTTPClient();

    FetchResult get(const std::string& url, ProgressCallback* progress = nullptr);

private:
    class Connection;

    FetchResult getWithRetries(const std::string& url, ProgressCallback* progress);

    const HTTPLimits _limits;
    Pool<Connection> _connections;
};

} // namespace osgEarth
