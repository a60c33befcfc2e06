#pragma once

#include "helpers/Export.h"

#include <string>

/// Converts between the host's wide strings and the module's narrow ones. Any thread.
///
/// The narrow ("ANSI") encoding is UTF-8, whatever the locale. A conversion ends at the first null, and
/// what is not valid text becomes U+FFFD.
class VELTRIX_API StringConvUtil
{
public:
    static std::string UnicodeToANSI(const std::wstring& text);
    static std::wstring AnsiToUNICODE(const std::string& text);
    static std::string UnicodeToUTF8(const wchar_t* text);
    static std::wstring Utf8ToUnicode(const std::string& text);
};
