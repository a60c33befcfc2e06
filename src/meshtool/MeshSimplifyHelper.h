#pragma once

#include "helpers/Export.h"
#include "meshtool/ISimplifyCallback.h"
#include "meshtool/LODData.h"
#include "platform/CString.h"

#include <osg/Node>

#include <string>
#include <vector>

/// Turns one model file into paged levels of detail, on the caller's thread. One thread at a time.
class VELTRIX_API MeshSimplifyHelper
{
public:
    /// A null path is an empty one, as for the host's own strings.
    explicit MeshSimplifyHelper(const wchar_t* modelPath) : _modelPath(modelPath ? modelPath : L"") {}

    // Declared so that a move copies too, and leaves its source as it was.
    MeshSimplifyHelper(const MeshSimplifyHelper&) = default;
    MeshSimplifyHelper& operator=(const MeshSimplifyHelper&) = default;

    /// The callback stays the caller's, and may be null.
    void setCallback(MeshTool::ISimplifyCallback* callback) { _callback = callback; }
    MeshTool::ISimplifyCallback* getCallback() const { return _callback; }

    /// Writes each level as "<outputFolder>/<model name>/<level number>.osgb", unless that file is already
    /// there, and builds the paged LOD. A level that cannot be made is left out of it.
    /// The algorithm "vcg", in any case, is vcglib's; every other name means VTK's.
    void run(const std::vector<LODData*>& levels, CString outputFolder, const std::string& algorithm);

    /// The result of the last run that could read the model, or null: the paged LOD, or the model itself when
    /// no level was asked for. A child number between the levels has an empty range and another level's file.
    osg::ref_ptr<osg::Node> getPageLODNode() const { return _pageLODNode; }

private:
    MeshTool::ISimplifyCallback* _callback = nullptr;
    osg::ref_ptr<osg::Node> _pageLODNode;
    CString _modelPath;
};
