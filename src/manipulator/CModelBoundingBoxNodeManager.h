#pragma once

#include "helpers/Export.h"

#include <osg/Node>

#include <mutex>
#include <vector>

/// The nodes, in world coordinates, that count as a model when the camera picks its anchor. Each owner, any
/// pointer that the host chooses, has two lists; every first list is tried before any second one.
/// Any thread may use it.
class VELTRIX_API CModelBoundingBoxNodeManager
{
public:
    using Nodes = std::vector<osg::ref_ptr<osg::Node>>;

    static CModelBoundingBoxNodeManager* Instance();
    /// Destroys the instance with all that it holds. No other thread may be using it.
    static void Release();

    /// A null owner is ignored.
    void AddBoundingBoxs(void* owner, const Nodes& nodes);
    void AddSecondBoundingBoxs(void* owner, const Nodes& nodes);

    /// Those of all owners, in the order in which the owners first added any.
    Nodes GetBoundingBoxsCopy() const;
    Nodes GetSecondBoundingBoxsCopy() const;
    Nodes GetBoundingBoxsCopy(void* owner) const;
    Nodes GetSecondBoundingBoxsCopy(void* owner) const;

    /// The owner keeps its place in the order.
    void Clear(void* owner);
    void ClearAll();

protected:
    CModelBoundingBoxNodeManager() = default;
    ~CModelBoundingBoxNodeManager() = default;

private:
    struct BoundingBoxOwnerRecord
    {
        void* owner;
        Nodes first;
        Nodes second;
    };
    using List = Nodes BoundingBoxOwnerRecord::*;

    void Add(List list, void* owner, const Nodes& nodes);
    Nodes CopyOfAll(List list) const;
    Nodes CopyOf(List list, void* owner) const;

    std::vector<BoundingBoxOwnerRecord> _records;
    mutable std::mutex _lock;
};
