#include "highlight/HighLightStyle.h"

#include "earth/core/Files.h"
#include "earth/core/Notify.h"
#include "helpers/StringConvUtil.h"
#include "host/xml/CFileToolkit.h"
#include "host/xml/CXmlDocument.h"

#include <algorithm>

namespace {

using osgEarth::FileContent;

constexpr const wchar_t* kStyleNameAttribute = L"StyleName";
constexpr const wchar_t* kHighLightFileAttribute = L"HighLightFile";
constexpr const wchar_t* kUnHighLightFileAttribute = L"UnHighLightFile";

/// Some editors begin a file with it, and no shader compiler accepts it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

FileContent ReadRegularFile(const CString& path)
{
    return osgEarth::readRegularFile(StringConvUtil::UnicodeToANSI(path));
}

/// Ends every line in "\n" alone, in place, as a style file can be as large as memory allows.
void EndLinesInNewLines(std::string& text)
{
    std::size_t kept = 0;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        std::size_t lineEnd = end;
        if (lineEnd > from && text[lineEnd - 1] == '\r')
            --lineEnd;
        // Never ahead of the text that it moves, so nothing is overwritten before it is moved.
        std::copy(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(lineEnd),
                  text.begin() + std::ptrdiff_t(kept));
        kept += lineEnd - from;
        if (kept == text.size())
            text.push_back('\n'); // the last line had no end: the file's reader left room for one
        else
            text[kept] = '\n';
        ++kept;
        from = end + 1;
    }
    text.resize(kept);
}

/// Every line ends in "\n". Gives "" for what is not a readable file.
std::string ReadTextFile(const CString& path)
{
    FileContent file = ReadRegularFile(path);
    if (file.failure)
        return {};
    std::string& text = file.bytes;
    EndLinesInNewLines(text);
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        text.erase(0, kByteOrderMark.size());
    return std::move(text);
}

/// Null once the document holds the file, else the reason why it cannot.
const char* Load(toolkit::CXmlDocument& document, const CString& path)
{
    const FileContent file = ReadRegularFile(path);
    if (file.failure)
        return file.failure;
    if (!document.LoadBuffer(file.bytes.data(), file.bytes.size(), toolkit::kDetectFormat))
        return "it is not well-formed XML";
    return nullptr;
}

StyleText ReadStyleText(const CString& path)
{
    std::string text = ReadTextFile(path);
    return text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text));
}

HighLightStyle ReadStyle(const toolkit::CXmlElement& element, const CString& folder)
{
    return {element.GetAttrValue(kStyleNameAttribute, L""),
            ReadStyleText(folder + element.GetAttrValue(kHighLightFileAttribute, L"")),
            ReadStyleText(folder + element.GetAttrValue(kUnHighLightFileAttribute, L""))};
}

} // namespace

const std::string& TextOf(const StyleText& text)
{
    static const std::string kNone;
    return text ? *text : kNone;
}

std::optional<std::vector<HighLightStyle>> ReadHighLightStyles(const CString& settingsPath)
{
    toolkit::CXmlDocument document;
    if (const char* reason = Load(document, settingsPath)) {
        // Without styles a selection shows nothing, which would otherwise look like a fault of the view.
        OE_WARN << "[HighLightManager] Cannot load the highlight settings \""
                << StringConvUtil::UnicodeToANSI(settingsPath) << "\": " << reason << std::endl;
        return std::nullopt;
    }

    const CString folder = toolkit::CFileToolkit::GetFileDirectory(settingsPath);
    const toolkit::CXmlElements& elements = *document.GetElementRoot()->GetChildElements(1);
    std::vector<HighLightStyle> styles;
    for (int i = 0; i < elements.GetCount(); ++i) {
        HighLightStyle style = ReadStyle(*elements.GetAt(i), folder);
        if (!style.name.empty() && style.highLightText)
            styles.push_back(std::move(style));
    }
    return styles;
}
