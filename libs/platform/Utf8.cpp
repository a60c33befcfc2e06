/*
 * Converts between UTF-8 and UTF-32 wide text through iconv. Each public function opens a
 * converter of its own and hands it to one template, which fills a buffer sized for the worst
 * case, puts U+FFFD wherever iconv refuses the input, and trims what is left over. No state
 * outlives a call.
 */
#include "platform/Utf8.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace utf8 {
namespace {

// Unlike "WCHAR_T", these refuse what lies beyond U+10FFFF.
constexpr const char* kWideEncoding = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "UTF-32LE" : "UTF-32BE";
constexpr std::size_t kMaxBytesPerCodePoint = 4;

using Converter = std::unique_ptr<void, int (*)(iconv_t)>;

Converter openConverter(const char* to, const char* from)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::system_error(errno, std::generic_category(), "iconv_open");
    return {converter, iconv_close};
}

template <typename To, typename From>
std::basic_string<To> convert(const Converter& converter, std::basic_string_view<From> text,
                              std::basic_string_view<To> replacement)
{
    // Room for the worst case, so a failing iconv is about the input and not about space: 3 wide
    // characters get 12 bytes, 5 bytes of UTF-8 get 5 wide characters.
    std::basic_string<To> result(text.size() * kMaxBytesPerCodePoint / sizeof(To), To());
    auto* in = reinterpret_cast<char*>(const_cast<From*>(text.data()));
    auto* out = reinterpret_cast<char*>(result.data());
    std::size_t inBytes = text.size() * sizeof(From);
    std::size_t outBytes = result.size() * sizeof(To);

    while (inBytes > 0 && iconv(converter.get(), &in, &inBytes, &out, &outBytes) == std::size_t(-1)) {
        // iconv stops in front of what it refuses. One input unit is replaced and skipped, then
        // conversion resumes, so "a", 0xFF, "b" becomes "a", U+FFFD, "b".
        const std::size_t written =
            replacement.copy(reinterpret_cast<To*>(out), replacement.size()) * sizeof(To);
        out += written;
        outBytes -= written;
        in += sizeof(From);
        inBytes -= sizeof(From);
    }
    result.resize(result.size() - outBytes / sizeof(To));
    return result;
}

} // namespace

std::string fromWide(std::wstring_view text)
{
    return convert<char>(openConverter("UTF-8", kWideEncoding), text, "\uFFFD");
}

std::wstring toWide(std::string_view text)
{
    return convert<wchar_t>(openConverter(kWideEncoding, "UTF-8"), text, L"\uFFFD");
}

} // namespace utf8
