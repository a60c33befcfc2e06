#include "highlight/HighLightStyle.h"

#include "earth/core/Notify.h"
#include "helpers/StringConvUtil.h"
#include "host/xml/CFileToolkit.h"
#include "host/xml/CXmlDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

namespace {

constexpr const wchar_t* kStyleNameAttribute = L"StyleName";
constexpr const wchar_t* kHighLightFileAttribute = L"HighLightFile";
constexpr const wchar_t* kUnHighLightFileAttribute = L"UnHighLightFile";

/// Some editors begin a file with it, and no shader compiler accepts it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct FileContent
{
    std::string text;
    /// Null when the text is the whole file.
    const char* failure = nullptr;
};

/// What is checked is what is read: one descriptor serves both, so that nothing can be put in the file's
/// place in between. It is opened without waiting, as opening a FIFO or a device would wait, perhaps for
/// good.
FileContent ReadRegularFile(const CString& path)
{
    const int descriptor =
        ::open(StringConvUtil::UnicodeToANSI(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return {{}, errno == ENOENT || errno == ENOTDIR ? "there is no such file" : "it cannot be read"};

    FileContent content;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        content.failure = "it is not a file";
    } else {
        char buffer[1 << 16];
        for (ssize_t got = 0; (got = ::read(descriptor, buffer, sizeof buffer)) != 0;) {
            if (got > 0) {
                content.text.append(buffer, std::size_t(got));
            } else if (errno != EINTR) {
                content.failure = "it cannot be read";
                break;
            }
        }
    }
    ::close(descriptor);
    return content;
}

/// Every line ends in "\n". Gives "" for what is not a readable file.
std::string ReadTextFile(const CString& path)
{
    const FileContent file = ReadRegularFile(path);
    if (file.failure)
        return {};
    std::istringstream lines(file.text);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text.append(line).append("\n");
    }
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        text.erase(0, kByteOrderMark.size());
    return text;
}

/// Null once the document holds the file, else the reason why it cannot.
const char* Load(toolkit::CXmlDocument& document, const CString& path)
{
    const FileContent file = ReadRegularFile(path);
    if (file.failure)
        return file.failure;
    if (!document.LoadBuffer(file.text.data(), file.text.size(), toolkit::kDetectFormat))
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
