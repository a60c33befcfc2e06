#include "host/model/CModelManager.h"

#include "host/model/ISessionMgr.h"

namespace kvx::designfile::model {

CModelManager* CModelManager::GetInst()
{
    static auto* manager = new CModelManager;
    return manager;
}

osg::ref_ptr<DesignModel> CModelManager::GetActiveModel()
{
    CModelManager* manager = GetInst();
    const std::lock_guard lock(manager->_mutex);
    return manager->_activeModel;
}

void CModelManager::SetActiveModel(osg::ref_ptr<DesignModel> model)
{
    if (model)
        ISessionMgr::GetManager()->Open();

    // The former model is released after the lock, as the parameter goes.
    const std::lock_guard lock(_mutex);
    _activeModel.swap(model);
}

} // namespace kvx::designfile::model
