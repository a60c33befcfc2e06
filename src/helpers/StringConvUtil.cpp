#include "helpers/StringConvUtil.h"

#include "platform/Utf8.h"

std::string StringConvUtil::UnicodeToANSI(const std::wstring& text)
{
    // The bare pointer carries no length, so the text ends at its first null.
    return UnicodeToUTF8(text.c_str());
}

std::wstring StringConvUtil::AnsiToUNICODE(const std::string& text)
{
    return Utf8ToUnicode(text);
}

std::string StringConvUtil::UnicodeToUTF8(const wchar_t* text)
{
    return text ? utf8::fromWide(text) : std::string();
}

std::wstring StringConvUtil::Utf8ToUnicode(const std::string& text)
{
    // Without a null, find returns npos and substr keeps the whole text.
    return utf8::toWide(std::string_view(text).substr(0, text.find('\0')));
}
