/*
 * Checks when the shared selection manager tells its listeners of a change, and how it marks
 * selected nodes. A mock listener is signed on for as long as it lives, and each test selects
 * elements of its own fresh model.
 */
#include "host/views/SelectionSetManager.h"

#include <gmock/gmock.h>

using namespace kvx::designfile::model;
using namespace kvx::views::selection;
using testing::StrictMock;

namespace {

struct Listener : ISelectionEvents
{
    Listener() { SelectionSetManager::GetManager()->AddListener(this); }
    ~Listener() override { SelectionSetManager::GetManager()->DropListener(this); }

    MOCK_METHOD(void, OnSelectionChanged, (), (override));
    MOCK_METHOD(void, OnHitElementChanged, (osg::ref_ptr<ElementRef>, bool), (override));
};

class Selection : public testing::Test
{
protected:
    SelectionSetManager& manager = *SelectionSetManager::GetManager();
    const osg::ref_ptr<DesignModel> model = new DesignModel(nullptr, L"", ModelType::Normal);
    const osg::ref_ptr<ElementRef> pump = model->AddToModel(new osg::Group);
    const osg::ref_ptr<ElementRef> tank = model->AddToModel(new osg::Group);
};

TEST_F(Selection, ListenersHearOfChangesOnly)
{
    // A strict mock fails on a call nobody expected, so the calls below that change nothing are
    // tested as well.
    StrictMock<Listener> listener;
    const testing::InSequence inOrder;
    EXPECT_CALL(listener, OnSelectionChanged).WillOnce([&] {
        // The selection is already complete when listeners hear of it. Of tank, pump, tank and
        // null two remain, in the order given, and an index past the end gives null.
        EXPECT_EQ(manager.NumSelected(model), 2u);
        EXPECT_EQ(manager.GetElement(model, 0), tank);
        EXPECT_FALSE(manager.GetElement(model, 2));
    });
    EXPECT_CALL(listener, OnHitElementChanged(pump, true));
    EXPECT_CALL(listener, OnHitElementChanged(osg::ref_ptr<ElementRef>(), false));
    EXPECT_CALL(listener, OnSelectionChanged);

    manager.AddElements(model, {tank, pump, tank, nullptr});
    manager.AddElements(model, {pump});
    manager.SetHitElement(pump);
    manager.SetHitElement(pump);
    manager.SetHitElement(nullptr);
    manager.EmptyAll(nullptr);
    manager.EmptyAll(model);
    manager.EmptyAll(model);
}

TEST_F(Selection, AListenerMayDeleteAnother)
{
    StrictMock<Listener> first;
    auto second = std::make_unique<StrictMock<Listener>>();
    // This drops the second listener in the middle of the round. It expects no call, so the
    // manager must stand a list that shrinks and must not reach the deleted one.
    EXPECT_CALL(first, OnSelectionChanged).WillOnce([&] { second.reset(); });
    manager.AddElements(model, {pump});
}

TEST_F(Selection, TheDefaultEffectComesAndGoes)
{
    const osg::ref_ptr<osg::StateSet> own = pump->GetNode()->getOrCreateStateSet();
    manager.AddElements(model, {pump});
    manager.UpdateShader();
    EXPECT_TRUE(pump->GetNode()->getStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
    // The effect's material sits in another state set, so the node's own one is unchanged and can
    // be put back as the same object.
    EXPECT_FALSE(own->getAttribute(osg::StateAttribute::MATERIAL));

    manager.UseDefaultSelectEffect(false);
    manager.UpdateShader();
    EXPECT_EQ(pump->GetNode()->getStateSet(), own);
}

} // namespace
