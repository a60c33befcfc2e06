/*
 * Feeds queued mouse events through the tool event handler and checks what reaches the active
 * tool. The fixture's deliver() empties the queue into the handler, which works for one windowless
 * view, and the operator manager decides which tool is active. That manager is shared by the
 * process, while view, queue and handler are new for each test.
 */
#include "host/model/CModelManager.h"
#include "host/tools/COperatorManager.h"
#include "host/tools/CPrimitiveTool.h"
#include "host/tools/CToolEventHandler.h"
#include "host/views/CViewManager.h"
#include "support/WindowlessView.h"

#include <gtest/gtest.h>
#include <osgViewer/View>

using namespace kvx::designfile::model;
using namespace kvx::views;
using namespace kvx::views::tool;
using support::WindowlessView;

namespace {

struct RecordingTool : CTool
{
    bool Note(const std::string& what, const ButtonEvent& event)
    {
        // Positions are cut to whole pixels and entries end in a space, so a whole gesture can be
        // compared as one string.
        log += what + "@" + std::to_string(int(event.x)) + "," + std::to_string(int(event.y)) + " ";
        return true;
    }

    bool _OnDataButton(const ButtonEvent& event) override { return Note("down", event); }
    bool _OnDoubleDataButton(const ButtonEvent& event) override { return Note("double", event); }
    bool _OnDataButtonUp(const ButtonEvent& event) override { return Note("up", event); }
    bool _OnResetButton(const ButtonEvent& event) override { return Note("reset", event); }
    void _OnModelMotionStopped(const ButtonEvent& event) override { Note("stopped", event); }
    bool _OnModelStartDrag(const ButtonEvent& event) override { return Note("start", event); }
    bool _OnModelDragging(const ButtonEvent& event) override { return Note("drag", event); }
    bool _OnModelEndDrag(const ButtonEvent& event) override { return Note("end", event); }

    std::string log;
};

class Tools : public testing::Test
{
protected:
    Tools() { input->getCurrentEventState()->setWindowRectangle(0, 0, 100, 100); }

    /// Returns how many of the queued events the tool consumed.
    int deliver()
    {
        osgGA::EventQueue::Events events;
        input->takeEvents(events);
        int consumed = 0;
        // handle() returns a bool, so each consumed event adds 1.
        for (const auto& event : events)
            consumed += handler->handle(*event->asGUIEventAdapter(), *actions);
        return consumed;
    }

    WindowlessView viewPort;
    COperatorManager& operators = *COperatorManager::GetInst();
    const osg::ref_ptr<osgGA::EventQueue> input = new osgGA::EventQueue;
    const osg::ref_ptr<osgViewer::View> actions = new osgViewer::View;
    const osg::ref_ptr<event::CToolEventHandler> handler = new event::CToolEventHandler(&viewPort);
};

TEST_F(Tools, TellAClickFromADrag)
{
    RecordingTool tool;
    operators.SetActiveTool(&tool);

    input->mouseButtonPress(10, 20, 1);
    // One pixel with the button down is still a click: nothing is logged here, and the release
    // arrives as "up".
    input->mouseMotion(11, 20);
    input->mouseButtonRelease(11, 20, 1);
    input->mouseDoubleButtonPress(11, 20, 1);
    // From 11 to 30 is far enough for a drag. This one event gives two calls, the start at the
    // pressed place and the drag at the new one.
    input->mouseMotion(30, 20);
    input->mouseButtonRelease(30, 20, 1);
    input->mouseButtonPress(30, 20, 3);
    // Three frames without movement report the stop just once.
    for (int i = 0; i < 3; ++i)
        input->frame(i);

    // Six of the ten events are consumed: three presses, two releases and the long motion. The
    // short motion and the three frames are not. The tool sees y from the opposite edge of the 100
    // pixel window, so 20 becomes 99 - 20 = 79.
    EXPECT_EQ(deliver(), 6);
    EXPECT_EQ(tool.log, "down@10,79 up@11,79 double@11,79 start@11,79 drag@30,79 end@30,79 reset@30,79 "
                        "stopped@30,79 ");
    EXPECT_EQ(view::CViewManager::GetManager()->GetViewUnderMouse(), &viewPort);
}

TEST_F(Tools, ASingleShotToolShowsOnePreviewAndLeavesOnReset)
{
    struct LineTool : CPrimitiveTool
    {
        using CPrimitiveTool::CPrimitiveTool;
        bool _IsSingleShot() const override { return true; }
        void _OnDynamicFrame(const ButtonEvent&) override
        {
            // Adds a node and removes none, so the single child expected after two moves shows
            // that the former preview is emptied first.
            CTransient::GetDynamic(CModelManager::GetActiveModel())->AddElement(new osg::Node);
        }
    } tool(1, 2);
    // The preview is looked up by the active model, so the model must be set before GetDynamic()
    // is called.
    CModelManager::GetInst()->SetActiveModel(new DesignModel(nullptr, L"", ModelType::Normal));
    const osg::Group* preview = CTransient::GetDynamic(CModelManager::GetActiveModel())->GetNode();
    operators.SetActiveTool(&tool);
    EXPECT_EQ(operators.GetCurCursor(), HCURSOR::Cross);

    input->mouseButtonPress(10, 10, 1);
    input->mouseButtonRelease(10, 10, 1);
    input->mouseMotion(20, 20);
    input->mouseMotion(30, 30);
    deliver();
    EXPECT_EQ(preview->getNumChildren(), 1u);

    input->mouseButtonPress(30, 30, 3);
    deliver();
    EXPECT_EQ(preview->getNumChildren(), 0u);
    EXPECT_EQ(operators.GetActiveTool(), nullptr);
    EXPECT_EQ(operators.GetCurCursor(), HCURSOR::Arrow);
}

TEST_F(Tools, OneThatRefusesOrIsDeletedIsNotActive)
{
    struct RefusingTool : CTool
    {
        bool _OnInstall() override { return false; }
    } refusing;
    // On the heap, so that it can be deleted while it is the active tool.
    auto tool = std::make_unique<CTool>();

    operators.SetActiveTool(tool.get());
    // The refused installation must leave the former tool active.
    operators.SetActiveTool(&refusing);
    EXPECT_EQ(operators.GetActiveTool(), tool.get());
    tool.reset();
    EXPECT_EQ(operators.GetActiveTool(), nullptr);
}

} // namespace
