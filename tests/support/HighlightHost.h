#pragma once

#include "helpers/CGraphRoot.h"
#include "helpers/StringConvUtil.h"
#include "highlight/HighLightManager.h"
#include "host/frame/CFrameManager.h"
#include "host/model/ElementRef.h"
#include "support/Files.h"
#include "support/WindowlessView.h"

#include <osg/Group>

#include <utility>

namespace support {

/// For as long as it lives, the host's main frame and its active view, with a highlight manager of its own.
class HighlightHost : public kvx::platform::frame::IMainFrame, public WindowlessView
{
public:
    HighlightHost() { kvx::platform::frame::CFrameManager::SetMainFrame(this); }
    ~HighlightHost() override { kvx::platform::frame::CFrameManager::SetMainFrame(nullptr); }

    void AddView(IViewPort*) override {}
    IViewPort* GetActiveViewPort() override { return isActive ? this : nullptr; }

    void AddViewEvent(osg::ref_ptr<kvx::views::view::IViewEvent> event) override
    {
        const std::lock_guard lock(_mutex);
        _events.push_back(event);
    }

    void RunPreFrameEvents() override
    {
        const std::lock_guard lock(_mutex);
        for (const auto& event : std::exchange(_events, {}))
            event->OnPreFrame();
    }

    /// Loads a settings file that has just this style.
    void addStyle(const std::string& name, const std::string& on, const std::string& off = "")
    {
        folder.write("on.txt", on);
        folder.write("off.txt", off);
        loadSettings("<s><s StyleName='" + name + "' HighLightFile='on.txt' UnHighLightFile='off.txt'/></s>");
    }

    bool loadSettings(const std::string& xml)
    {
        return manager.LoadSetting(StringConvUtil::AnsiToUNICODE(folder.write("settings.xml", xml)));
    }

    /// The design-graph root of a new element.
    osg::ref_ptr<osg::Node> createElement(osg::Node* content = new osg::Node)
    {
        const osg::ref_ptr<osg::Group> root = new osg::Group;
        root->addChild(content);
        _elements.emplace_back(new kvx::designfile::model::ElementRef(root));
        CGraphRoot::SetGraphFlag(*root);
        return root;
    }

    const TempFolder folder;
    HighLightManager manager;
    bool isActive = true;

private:
    std::mutex _mutex;
    std::vector<osg::ref_ptr<kvx::views::view::IViewEvent>> _events;
    std::vector<osg::ref_ptr<kvx::designfile::model::ElementRef>> _elements;
};

} // namespace support
