#pragma once

#include "highlight/HighLightStyle.h"
#include "highlight/IHighLightManager.h"

#include <map>
#include <mutex>
#include <unordered_set>

/// Remembers which nodes are selected, hovered and transparent, and turns each request into a view event.
///
/// The host is never called under its lock. A node is listed only after the event that switches it on has
/// been queued, so a clear on another thread cannot leave one lit that no list holds.
class HighLightManager final : public IHighLightManager
{
public:
    /// Starts with the styles of the settings file in the System folder.
    HighLightManager();

    static HighLightManager& GetInstance();

    bool LoadSetting(const CString& path) override;
    void HighLight(osg::ref_ptr<osg::Node> node, bool on, const CString& style) override;
    void HighLight(const NodeList& nodes, bool on, const CString& style) override;
    void ReapplyTransparency(osg::ref_ptr<osg::Node> node) override;
    void ClearHighLight() override;
    void HighLightHit(const NodeList& nodes, const CString& style) override;
    void ClearHit() override;
    void SetTransparent(const NodeList& nodes, bool on) override;
    void ClearTransparent() override;
    NodeList GetHighLightNodes() override;

private:
    void ApplyHighLight(NodeList nodes, bool on, const CString& style);
    /// "" for a style that is not in the table.
    StyleText FindText(const CString& style, bool on);
    /// Depth first, in the order of the parents. The node itself does not count.
    static osg::Node* FindTransparentAncestor(osg::Node* node);

    NodeList TakeSelection();
    NodeList TakeUnselectedHits();
    NodeList Take(NodeList& list);
    void Append(NodeList& list, const NodeList& nodes);

    std::mutex _mutex; ///< Guards all that follows.
    std::map<CString, HighLightStyle> _styles;
    NodeList _selection;
    /// The nodes of the selection, so that a move of the mouse costs the same however many are selected.
    std::unordered_set<const osg::Node*> _selectionIndex;
    NodeList _hovered;
    NodeList _transparent;
};
