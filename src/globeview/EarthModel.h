#pragma once

#include "helpers/Export.h"
#include "host/model/DesignModel.h"

#include <string>

namespace osgEarth {
class MapNode;
}
namespace osgViewer {
class Viewer;
}

/// The design model of a globe view: a map, with the design's own root group standing on it.
class VELTRIX_API EarthModel : public kvx::designfile::model::DesignModel
{
public:
    /// The path may be null.
    EarthModel(const wchar_t* path, const CString& name);

    /// The map's labels belong to no element, and transient elements come before the model's own.
    osg::ref_ptr<kvx::designfile::model::ElementRef> FindElementByNodePath(osg::NodePath path) override;

    /// Loads a map file, and gives the viewer, which may be null, its controls and handlers. Call it once,
    /// before the viewer's first frame. A map that cannot be loaded gives a warning.
    virtual void Load(const std::string& mapPath, osgViewer::Viewer* viewer);

    /// Both are null until a map is loaded, and never change after that. Any thread.
    virtual osgEarth::MapNode* GetMapNode() const;
    virtual osg::Group* GetEarthRoot() const;

protected:
    ~EarthModel() override;

private:
    osg::ref_ptr<osgEarth::MapNode> _mapNode;
    osg::ref_ptr<osg::Group> _earthRoot;
};
