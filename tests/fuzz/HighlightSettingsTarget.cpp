// An input is a settings file, and after a NUL byte the text of the file "own.txt" beside it.

#include "fuzz/Target.h"
#include "support/HighlightHost.h"

namespace fuzz {
namespace {

class HighlightSettingsTarget : public Target
{
public:
    HighlightSettingsTarget()
    {
        // A byte order mark, a Windows line end and a last comment without a line end, then a file
        // with a line end only, and one with nothing at all.
        _folder.write("on.txt", "\xEF\xBB\xBFvoid f(inout vec4 colour)\r\n{ colour.b = 1.0; } // blue");
        _folder.write("styles/off.txt", "\n");
        _folder.write("empty.txt", "");
    }

    void run(const std::string& input) override
    {
        const std::size_t end = input.find('\0');
        // Written even when the input has no NUL byte, as the folder outlives a run and would
        // still hold the previous input's text. For "a", NUL, "b", the settings are "a" and this
        // file is "b".
        _folder.write("own.txt", end == std::string::npos ? "" : input.substr(end + 1));
        const CString path =
            StringConvUtil::AnsiToUNICODE(_folder.write("settings.xml", input.substr(0, end)));

        support::HighlightHost host;
        const auto styles = ReadHighLightStyles(path);
        // The same file is read in two ways, by the manager and directly, and both have to agree
        // on whether it can be read.
        require(host.manager.LoadSetting(path) == styles.has_value(), "a file that can be read is loaded");
        for (const HighLightStyle& style : styles.value_or(std::vector<HighLightStyle>()))
            apply(style.name, host);
    }

private:
    static void apply(const CString& style, support::HighlightHost& host)
    {
        const IHighLightManager::NodeList nodes = {host.createElement(), host.createElement()};
        nodes.back()->setName("RoadOverlay"); // takes the text as shader code
        for (const bool on : {true, false}) {
            host.manager.HighLight(nodes, on, style);
            // Run after switching on and again after switching off, so that whatever either call
            // leaves to these events is exercised too.
            host.RunPreFrameEvents();
        }
    }
};

} // namespace

std::unique_ptr<Target> createHighlightSettingsTarget()
{
    return std::make_unique<HighlightSettingsTarget>();
}

} // namespace fuzz
