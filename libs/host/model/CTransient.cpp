/*
 * Hands out the two sets that live inside a model, so the pointers are valid only while it lives.
 */
#include "host/model/CTransient.h"

#include "host/model/DesignModel.h"

namespace kvx::designfile::model {

CTransient* CTransient::GetDefault(DesignModel* model)
{
    return model ? &model->_defaultTransient : nullptr;
}

CTransient* CTransient::GetDynamic(DesignModel* model)
{
    return model ? &model->_dynamicTransient : nullptr;
}

} // namespace kvx::designfile::model
