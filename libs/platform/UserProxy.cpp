#include "platform/UserProxy.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <regex>

namespace {

/// Of a list by scheme, the entry for HTTP, or else the first. Any other setting is returned as it is.
std::string addressIn(const std::string& setting)
{
    std::smatch entry;
    if (!std::regex_search(setting, entry, std::regex("^[a-z]+=([^; ]*)", std::regex::icase)))
        return setting;
    std::smatch httpEntry;
    if (std::regex_search(setting, httpEntry, std::regex("[; ]http=([^; ]*)", std::regex::icase)))
        return httpEntry[1];
    return entry[1];
}

std::string partOf(CURLU* url, CURLUPart part)
{
    char* text = nullptr;
    curl_url_get(url, part, &text, 0);
    const std::unique_ptr<char, void (*)(void*)> owner(text, curl_free);
    return text ? text : "";
}

} // namespace

std::optional<ProxyServer> GetUserProxy()
{
    const char* setting = std::getenv("http_proxy");
    if (!setting || *setting == '\0')
        return std::nullopt;

    const std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
    if (curl_url_set(url.get(), CURLUPART_URL, addressIn(setting).c_str(), CURLU_DEFAULT_SCHEME) != CURLUE_OK)
        return std::nullopt;

    const int port = std::atoi(partOf(url.get(), CURLUPART_PORT).c_str());
    if (port == 0)
        return std::nullopt;
    return ProxyServer{partOf(url.get(), CURLUPART_HOST), port};
}
