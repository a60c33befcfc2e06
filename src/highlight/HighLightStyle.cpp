#include "highlight/HighLightStyle.h"

#include "earth/core/Notify.h"
#include "helpers/StringConvUtil.h"
#include "host/xml/CFileToolkit.h"
#include "host/xml/CXmlDocument.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr const wchar_t* kStyleNameAttribute = L"StyleName";
constexpr const wchar_t* kHighLightFileAttribute = L"HighLightFile";
constexpr const wchar_t* kUnHighLightFileAttribute = L"UnHighLightFile";

/// Some editors begin a file with it, and no shader compiler accepts it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Every line ends in "\n". Gives "" for what is not a readable file.
std::string ReadTextFile(const CString& path)
{
    const std::string narrowPath = StringConvUtil::UnicodeToANSI(path);
    if (std::error_code error; !std::filesystem::is_regular_file(narrowPath, error))
        return {};

    std::ifstream file(narrowPath);
    std::string text;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text.append(line).append("\n");
    }
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        text.erase(0, kByteOrderMark.size());
    return text;
}

/// Null once the document holds the file, else the reason why it cannot. What is not a file never reaches
/// the XML reader, which would take a folder for a file of endless length.
const char* Load(toolkit::CXmlDocument& document, const CString& path)
{
    const std::string narrowPath = StringConvUtil::UnicodeToANSI(path);
    std::error_code error;
    if (!std::filesystem::exists(narrowPath, error))
        return "there is no such file";
    if (!std::filesystem::is_regular_file(narrowPath, error))
        return "it is not a file";
    if (!std::ifstream(narrowPath))
        return "it cannot be read";
    if (!document.LoadFile(path.c_str(), toolkit::kDetectFormat))
        return "it is not well-formed XML";
    return nullptr;
}

HighLightStyle ReadStyle(const toolkit::CXmlElement& element, const CString& folder)
{
    return {element.GetAttrValue(kStyleNameAttribute, L""),
            ReadTextFile(folder + element.GetAttrValue(kHighLightFileAttribute, L"")),
            ReadTextFile(folder + element.GetAttrValue(kUnHighLightFileAttribute, L""))};
}

} // namespace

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
        if (!style.name.empty() && !style.highLightText.empty())
            styles.push_back(std::move(style));
    }
    return styles;
}
