/*
 * Checks the shared registry of bounding box nodes, which keeps two lists for each owner and hands
 * out copies. An owner is just an address used as a key, so the tests pass pointers to local
 * variables.
 */
#include "manipulator/CModelBoundingBoxNodeManager.h"

#include <gmock/gmock.h>
#include <osg/observer_ptr>

#include <array>
#include <thread>

using testing::ElementsAre;
using testing::IsEmpty;
using Registry = CModelBoundingBoxNodeManager;

TEST(BoundingBoxRegistry, KeepsTwoListsPerOwnerInTheOrderOfFirstRegistration)
{
    const osg::ref_ptr<osg::Node> a = new osg::Node, b = new osg::Node, c = new osg::Node;
    int early = 0, late = 0, unknown = 0;
    Registry& registry = *Registry::Instance();

    // Registering in the second list already fixes the owner's place, so early comes before late
    // in the first list too. Duplicates are kept, and a null owner adds nothing.
    registry.AddSecondBoundingBoxs(&early, {c});
    registry.AddBoundingBoxs(&late, {b, b});
    registry.AddBoundingBoxs(&early, {a});
    registry.AddBoundingBoxs(nullptr, {c});
    EXPECT_THAT(registry.GetBoundingBoxsCopy(), ElementsAre(a, b, b));
    EXPECT_THAT(registry.GetSecondBoundingBoxsCopy(), ElementsAre(c));
    EXPECT_THAT(registry.GetBoundingBoxsCopy(&late), ElementsAre(b, b));
    EXPECT_THAT(registry.GetSecondBoundingBoxsCopy(&unknown), IsEmpty());

    registry.Clear(&early);
    EXPECT_THAT(registry.GetSecondBoundingBoxsCopy(&early), IsEmpty());
    registry.AddBoundingBoxs(&early, {c});
    // Clearing an owner empties its lists but keeps its place: c comes before b, b.
    EXPECT_THAT(registry.GetBoundingBoxsCopy(), ElementsAre(c, b, b));

    registry.ClearAll();
    EXPECT_THAT(registry.GetBoundingBoxsCopy(), IsEmpty());
}

TEST(BoundingBoxRegistry, IsOneForAllThreadsAndFreesItsNodesWhenReleased)
{
    // Drops the registry left by other tests, so that the threads compete to create it.
    Registry::Release();
    std::array<std::thread, 8> threads;
    for (std::thread& thread : threads)
        thread = std::thread([&thread] { Registry::Instance()->AddBoundingBoxs(&thread, {new osg::Node}); });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(Registry::Instance()->GetBoundingBoxsCopy().size(), threads.size());

    // The copy dies with this statement and an observer holds no reference, so only the registry
    // still keeps the node alive.
    const osg::observer_ptr<osg::Node> node = Registry::Instance()->GetBoundingBoxsCopy().front();
    Registry::Release();
    EXPECT_FALSE(node.valid());
    EXPECT_THAT(Registry::Instance()->GetBoundingBoxsCopy(), IsEmpty());
}
