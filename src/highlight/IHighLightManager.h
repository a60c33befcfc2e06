#pragma once

#include "helpers/Export.h"
#include "host/framework/IObject.h"
#include "platform/CString.h"

#include <osg/Node>

#include <vector>

/// Highlights design elements and makes them semi-transparent. Any thread.
///
/// A request takes effect before the next frame of the view that is active when it is made. Without an
/// active view nothing is shown, but the nodes are still remembered.
///
/// A style is one of the settings file. "default" is lit magenta with wide lines; "pink" is the same style
/// without those two; any other is blue when its text holds "blue", and else magenta. A style that the file
/// lacks takes the highlight away.
class VELTRIX_API IHighLightManager : public qzv::framework::IObject
{
public:
    using NodeList = std::vector<osg::ref_ptr<osg::Node>>;

    /// Adds the styles of a settings file, in place of those of the same names. False when it cannot be read.
    virtual bool LoadSetting(const CString& path) = 0;

    /// Nodes that are switched on count as selected until ClearHighLight, even when switched off again.
    virtual void HighLight(osg::ref_ptr<osg::Node> node, bool on, const CString& style) = 0;
    virtual void HighLight(const NodeList& nodes, bool on, const CString& style) = 0;

    /// Makes the node's nearest transparent ancestor, if it has one, transparent once more.
    virtual void ReapplyTransparency(osg::ref_ptr<osg::Node> node) = 0;

    /// Switches off, and forgets, the selected and the hovered nodes.
    virtual void ClearHighLight() = 0;

    /// Highlights the nodes under the mouse.
    virtual void HighLightHit(const NodeList& nodes, const CString& style) = 0;
    /// Forgets the hovered nodes, and switches off those that are not selected.
    virtual void ClearHit() = 0;

    virtual void SetTransparent(const NodeList& nodes, bool on) = 0;
    virtual void ClearTransparent() = 0;

    /// The selected nodes, in the order in which they were switched on.
    virtual NodeList GetHighLightNodes() = 0;
};

/// The one manager of the process; never null, and not the caller's to delete.
VELTRIX_API IHighLightManager* GetHighLightManager();
