#include "earth/sources/URL.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace osgEarth::URL {
namespace {

constexpr std::string_view kAfterScheme = "://";

/// An address as libcurl understands it.
class ParsedURL
{
public:
    /// A relative one starts from the address that was set before.
    bool set(const std::string& url)
    {
        return curl_url_set(_handle.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    }

    std::string get(CURLUPart part, unsigned flags = 0) const
    {
        char* text = nullptr;
        curl_url_get(_handle.get(), part, &text, flags);
        const std::unique_ptr<char, decltype(&curl_free)> owner(text, &curl_free);
        return text ? text : "";
    }

private:
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> _handle{curl_url(), &curl_url_cleanup};
};

/// Takes what follows the scheme. It is not parsed, because a malformed address has secrets too.
std::string stripAddress(std::string address)
{
    // An '@' in the path is harmless, unless a colon before the path shows a password with a slash in it.
    const std::size_t path = std::min(address.find('/'), address.size());
    const std::size_t colon = address.rfind(':', path);
    const bool endsInPort =
        colon != std::string::npos && address.find_first_not_of("0123456789", colon + 1) >= path;
    const std::size_t at =
        address.rfind('@', colon == std::string::npos || endsInPort ? path : address.size());
    const std::size_t host = at == std::string::npos ? 0 : at + 1;
    const std::size_t query = address.find_first_of("?#");
    return query < host ? "" : address.substr(host, query - host);
}

} // namespace

bool isRemote(const std::string& location)
{
    const auto hasScheme = [&](std::string_view scheme) {
        return strncasecmp(location.c_str(), scheme.data(), scheme.size()) == 0;
    };
    return hasScheme("http://") || hasScheme("https://");
}

std::string serverOf(const std::string& url)
{
    ParsedURL parsed;
    if (!parsed.set(url))
        return {};
    return parsed.get(CURLUPART_HOST) + ':' + parsed.get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

std::string resolve(const std::string& base, const std::string& reference)
{
    if (!isRemote(base))
        return isRemote(reference) ? reference
                                   : (std::filesystem::path(base).parent_path() / reference).string();

    ParsedURL parsed;
    const std::string url = parsed.set(base) && parsed.set(reference) ? parsed.get(CURLUPART_URL) : "";
    return isRemote(url) ? url : "";
}

std::string withoutSecrets(std::string text)
{
    for (std::size_t at = text.find(kAfterScheme); at != std::string::npos;
         at = text.find(kAfterScheme, at)) {
        at += kAfterScheme.size();
        // Messages quote their addresses, which may hold spaces.
        const std::size_t length = text.find_first_of("\"\n", at) - at;
        text.replace(at, length, stripAddress(text.substr(at, length)));
    }
    return text;
}

} // namespace osgEarth::URL
