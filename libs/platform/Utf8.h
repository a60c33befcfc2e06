#pragma once

#include <string>
#include <string_view>

/// Conversions between wide text and UTF-8 that do not depend on the locale. Any thread.
/// What is not valid text becomes U+FFFD.
namespace utf8 {

std::string fromWide(std::wstring_view text);
std::wstring toWide(std::string_view text);

} // namespace utf8
