#include "earth/sources/HTTPClient.h"

#include "earth/core/ProgressCallback.h"
#include "earth/sources/ServerBackoff.h"
#include "earth/sources/URL.h"

#include <curl/curl.h>

#include <array>
#include <cstdlib>
#include <thread>
#include <utility>

namespace osgEarth {
namespace {

using namespace std::chrono_literals;
using Clock = ServerBackoff::Clock;

constexpr int kMaxAttempts = 3;
constexpr auto kPauseBeforeRetry = 100ms;
/// Only quick failures are tried again: waiting twice for a stalled server would hold up the other layers.
constexpr auto kRetryWindow = 1s;
constexpr long kMaxRedirects = 5;
/// How soon a transfer ends once its load is cancelled.
constexpr int kCancelCheckMilliseconds = 20;

/// What all clients share.
struct Process
{
    Process() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    std::mutex proxyMutex;
    std::optional<ProxySettings> proxy;
    ServerBackoff backoff;
};

Process& process()
{
    static auto* const instance = new Process; // never destroyed: pager threads may outlive static objects
    return *instance;
}

std::string hostsWithoutProxy()
{
    const char* listed = std::getenv("no_proxy");
    if (!listed)
        listed = std::getenv("NO_PROXY");
    const std::string hosts = listed ? listed : "";
    return hosts == "*" ? hosts : "localhost,127.0.0.0/8,::1," + hosts; // the wildcard only counts alone
}

FetchResult::Status classifyTransferError(CURLcode error)
{
    switch (error) {
    case CURLE_ABORTED_BY_CALLBACK:
        return FetchResult::CANCELED;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return FetchResult::UNAVAILABLE;
    default:
        return FetchResult::FAILED;
    }
}

FetchResult::Status classifyAnswer(long httpStatus)
{
    enum : long
    {
        kOK = 200,
        kNoContent = 204,
        kNotFound = 404,
        kRequestTimeout = 408,
        kGone = 410,
        kTooManyRequests = 429,
        kFirstServerError = 500
    };

    if (httpStatus == kOK)
        return FetchResult::OK;
    if (httpStatus == kNoContent || httpStatus == kNotFound || httpStatus == kGone)
        return FetchResult::NOT_FOUND;
    if (httpStatus == kRequestTimeout || httpStatus == kTooManyRequests || httpStatus >= kFirstServerError)
        return FetchResult::UNAVAILABLE;
    return FetchResult::FAILED;
}

void countRequest(ProgressCallback* progress, std::chrono::duration<double> seconds)
{
    if (!progress)
        return;
    progress->stats().add("http_get_time", seconds.count());
    progress->stats().add("http_get_count", 1);
}

} // namespace

/// A libcurl handle, which serves one request at a time.
class HTTPClient::Connection
{
public:
    explicit Connection(const HTTPLimits& limits) : _maxBytes(limits.bytes)
    {
        set(CURLOPT_NOSIGNAL, 1L);
        // A transfer that is removed while its server's name is looked up leaves the lookup to end on its own
        // thread, which then frees itself. Otherwise the removal waits for the system's resolver, ten seconds
        // or more when no DNS server answers, and so would closing a view, the other views and the exit.
        set(CURLOPT_QUICK_EXIT, 1L);
        set(CURLOPT_USERAGENT, "VeltrixGlobe");
        set(CURLOPT_ACCEPT_ENCODING, "");
        set(CURLOPT_PROTOCOLS_STR, "http,https"); // holds for redirections too
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, kMaxRedirects);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);

        set(CURLOPT_CONNECTTIMEOUT, long(limits.stall.count()));
        set(CURLOPT_LOW_SPEED_TIME, long(limits.stall.count()));
        set(CURLOPT_LOW_SPEED_LIMIT, limits.stalledBytesPerSecond);
        set(CURLOPT_TIMEOUT, long(limits.total.count()));

        set(CURLOPT_WRITEFUNCTION, &receive);
        set(CURLOPT_WRITEDATA, this);
        set(CURLOPT_ERRORBUFFER, _errorText.data());
    }

    FetchResult get(const std::string& url, ProgressCallback* progress)
    {
        set(CURLOPT_URL, url.c_str());
        applyProxy();

        _errorText[0] = '\0';
        const CURLcode error = perform(progress);
        std::string body = std::exchange(_body, {});
        if (error == CURLE_WRITE_ERROR)
            return FetchResult::failure(FetchResult::FAILED,
                                        "the answer is larger than " + std::to_string(_maxBytes) + " bytes");
        if (error != CURLE_OK)
            return FetchResult::failure(classifyTransferError(error), describe(error));

        long httpStatus = 0;
        curl_easy_getinfo(_handle.get(), CURLINFO_RESPONSE_CODE, &httpStatus);
        if (const FetchResult::Status status = classifyAnswer(httpStatus); status != FetchResult::OK)
            return FetchResult::failure(status, "the server answered " + std::to_string(httpStatus));
        return FetchResult::success(std::move(body));
    }

private:
    template <typename T>
    void set(CURLoption option, T value)
    {
        curl_easy_setopt(_handle.get(), option, value);
    }

    /// libcurl's own account names the limit that a transfer reached, and the host that it could not reach.
    std::string describe(CURLcode error) const
    {
        return _errorText[0] != '\0' ? _errorText.data() : curl_easy_strerror(error);
    }

    void applyProxy()
    {
        const ProxySettings proxy = getProxySettings().value_or(ProxySettings("", 0));
        set(CURLOPT_PROXY, proxy.hostName().c_str()); // even an empty one overrides the environment
        set(CURLOPT_PROXYPORT, long(proxy.port()));
        set(CURLOPT_NOPROXY, hostsWithoutProxy().c_str());
    }

    static std::size_t receive(char* bytes, std::size_t /*one*/, std::size_t count, void* connection)
    {
        auto& self = *static_cast<Connection*>(connection);
        if (self._body.size() + count > self._maxBytes)
            return 0;
        self._body.append(bytes, count);
        return count;
    }

    /// Runs the transfer, and looks between its steps whether the load has been cancelled. Waiting for a
    /// server that sends nothing, libcurl would call a progress function only once a second.
    CURLcode perform(ProgressCallback* progress)
    {
        curl_multi_add_handle(_transfers.get(), _handle.get());
        const CURLcode error = transfer(progress);
        // Mid-transfer, this closes the connection, so that the server sees at once that the client has gone.
        curl_multi_remove_handle(_transfers.get(), _handle.get());
        return error;
    }

    CURLcode transfer(ProgressCallback* progress)
    {
        for (int running = 1; running;) {
            if (isCanceled(progress))
                return CURLE_ABORTED_BY_CALLBACK;
            if (curl_multi_perform(_transfers.get(), &running) != CURLM_OK)
                return CURLE_FAILED_INIT;
            if (running &&
                curl_multi_poll(_transfers.get(), nullptr, 0, kCancelCheckMilliseconds, nullptr) != CURLM_OK)
                return CURLE_FAILED_INIT;
        }
        int queued = 0;
        const CURLMsg* done = curl_multi_info_read(_transfers.get(), &queued);
        return done && done->msg == CURLMSG_DONE ? done->data.result : CURLE_FAILED_INIT;
    }

    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> _handle{curl_easy_init(), &curl_easy_cleanup};
    /// Holds the open connection between requests. Declared after the handle, so destroyed before it.
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> _transfers{curl_multi_init(),
                                                                           &curl_multi_cleanup};
    const std::size_t _maxBytes;
    std::string _body;
    std::array<char, CURL_ERROR_SIZE> _errorText{};
};

void HTTPClient::setProxySettings(const std::optional<ProxySettings>& proxy)
{
    const std::lock_guard lock(process().proxyMutex);
    process().proxy = proxy;
}

std::optional<ProxySettings> HTTPClient::getProxySettings()
{
    const std::lock_guard lock(process().proxyMutex);
    return process().proxy;
}

HTTPClient::HTTPClient(const HTTPLimits& limits) : _limits(limits) {}

HTTPClient::~HTTPClient() = default;

FetchResult HTTPClient::get(const std::string& url, ProgressCallback* progress)
{
    ServerBackoff& backoff = process().backoff;
    const std::string server = URL::serverOf(url);
    const Clock::time_point start = Clock::now();
    if (!backoff.admit(server, start))
        return FetchResult::failure(FetchResult::UNAVAILABLE, "the server has been failing");

    FetchResult result = getWithRetries(url, progress);
    countRequest(progress, Clock::now() - start);
    if (result.status == FetchResult::UNAVAILABLE)
        backoff.recordFailure(server, start, Clock::now());
    else if (result.status != FetchResult::CANCELED)
        backoff.recordAnswer(server);
    return result;
}

FetchResult HTTPClient::getWithRetries(const std::string& url, ProgressCallback* progress)
{
    const auto connect = [this] { return std::make_unique<Connection>(_limits); };
    const auto request = [&](Connection* connection) { return connection->get(url, progress); };

    const Clock::time_point lastChance = Clock::now() + kRetryWindow;
    for (int attempt = 1; !isCanceled(progress); ++attempt) {
        FetchResult result = _connections.with(connect, request);
        if (result.status != FetchResult::UNAVAILABLE || attempt == kMaxAttempts || Clock::now() > lastChance)
            return result;
        std::this_thread::sleep_for(kPauseBeforeRetry * attempt);
    }
    return FetchResult::failure(FetchResult::CANCELED, "the request was cancelled");
}

} // namespace osgEarth
