#pragma once

#include "host/model/DesignModel.h"

#include <mutex>

namespace kvx::designfile::model {

/// Holds the model that selection and tools work on. Any thread.
class CModelManager
{
public:
    static CModelManager* GetInst();

    /// May be null.
    static osg::ref_ptr<DesignModel> GetActiveModel();

    /// A model opens the session, if none is open. Null clears.
    void SetActiveModel(osg::ref_ptr<DesignModel> model);

private:
    CModelManager() = default;

    std::mutex _mutex;
    osg::ref_ptr<DesignModel> _activeModel;
};

} // namespace kvx::designfile::model
