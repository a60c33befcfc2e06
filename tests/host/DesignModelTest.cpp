/*
 * Checks that a design model keeps its elements, the scene graph under its root node and the
 * attributes reached through a node in step. Each test starts with a fresh model and three groups
 * without parents. The tests hold elements by reference, so an element that has left the model can
 * still be passed to it.
 */
#include "host/model/DesignModel.h"

#include "host/views/ElementHandle.h"

#include <gmock/gmock.h>

using namespace kvx::designfile::model;
using kvx::views::primitive::EditElementHandle;

namespace {

class DesignModelTest : public testing::Test
{
protected:
    const osg::ref_ptr<DesignModel> model = new DesignModel(nullptr, L"", ModelType::Normal);
    const osg::NodeList nodes{new osg::Group, new osg::Group, new osg::Group};
};

TEST_F(DesignModelTest, DeletingKeepsTheSceneAndTheLookUpInStep)
{
    osg::Group* root = model->GetRootNode();
    // With this child in front, element 0 is child 1 of the root, so removing a child by its
    // element's index would take the wrong node.
    root->addChild(new osg::Node); // shifts the elements' places
    for (const auto& node : nodes)
        model->AddToModel(node);

    const osg::ref_ptr<ElementRef> first = model->FindElement(nodes[0]);
    EXPECT_TRUE(model->DeleteFromModel(first));
    EXPECT_FALSE(model->DeleteFromModel(first));
    EXPECT_EQ(nodes[0]->getNumParents(), 0u);
    EXPECT_FALSE(model->FindElementByNodePath({root, nodes[0]}));
    for (const auto& node : {nodes[1], nodes[2]}) {
        EXPECT_EQ(model->FindElementByNodePath({root, node})->GetNode(), node);
        EXPECT_THAT(node->getParents(), testing::ElementsAre(root));
    }

    model->DeleteAllModel();
    // The node added straight to the root is no element, so it stays.
    EXPECT_EQ(root->getNumChildren(), 1u);
}

TEST_F(DesignModelTest, AdoptsTheChildrenOfAGroup)
{
    const osg::ref_ptr<osg::Group> group = new osg::Group;
    for (const auto& node : nodes)
        group->addChild(node);

    ASSERT_TRUE(model->InitSceneGraphEx(group, L"Plant"));
    EXPECT_EQ(model->GetElements().size(), 3u);
    EXPECT_EQ(model->GetRootNode()->getNumChildren(), 3u);
}

TEST_F(DesignModelTest, AttributesGoWithTheElement)
{
    EXPECT_EQ(EditElementHandle(nodes[0]).GetAttribute(), nullptr);
    osg::ref_ptr<ElementRef> element = model->AddToModel(nodes[0]);
    EditElementHandle(nodes[0]).GetAttribute()->SetValue(L"Rating", 7, true);
    // The read below still gives 7: a write with false does not displace the value written with
    // true.
    EditElementHandle(nodes[0]).GetAttribute()->SetValue(L"Rating", 8, false);

    int value = 0;
    element = model->ReplaceInModelEx(element, nodes[1]);
    EXPECT_TRUE(EditElementHandle(nodes[1]).GetAttribute()->GetValue(L"Rating", value, false));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(EditElementHandle(nodes[0]).GetAttribute(), nullptr);

    element = model->ReplaceInModel(element, nodes[2]);
    // Unlike ReplaceInModelEx(), this leaves the new node with an attribute object that lacks the
    // old values.
    EXPECT_FALSE(EditElementHandle(nodes[2]).GetAttribute()->GetValue(L"Rating", value, false));
}

} // namespace
