#include "host/tools/CToolEventHandler.h"

#include "host/tools/CTool.h"
#include "host/views/CViewManager.h"
#include "host/views/IOsgViewPort.h"

#include <cmath>
#include <utility>

namespace kvx::views::event {
namespace {

using Input = osgGA::GUIEventAdapter;

constexpr int kDataButton = Input::LEFT_MOUSE_BUTTON;
constexpr int kResetButton = Input::RIGHT_MOUSE_BUTTON;
constexpr int kPointerEvents =
    Input::PUSH | Input::RELEASE | Input::DOUBLECLICK | Input::DRAG | Input::MOVE | Input::SCROLL;

/// A hand that clicks moves a little.
constexpr float kDragThresholdPixels = 3.0f;

float pixelsFromBottom(const Input& input)
{
    const bool upwards = input.getMouseYOrientation() == Input::Y_INCREASING_UPWARDS;
    return upwards ? input.getY() : input.getYmax() - input.getY();
}

} // namespace

bool CToolEventHandler::handle(const Input& input, osgGA::GUIActionAdapter&)
{
    if (input.getHandled())
        return false;

    _pointer.viewPort = _viewPort;
    _pointer.modifierKeys = input.getModKeyMask();
    if (input.getEventType() & kPointerEvents) {
        _pointer.x = input.getX();
        _pointer.y = pixelsFromBottom(input);
        view::CViewManager::GetManager()->MouseEnterView(_viewPort);
    }

    tool::CTool* tool = _viewPort->GetActiveTool();
    return tool && (tool->Handled(input, *_viewPort) || Dispatch(*tool, input));
}

bool CToolEventHandler::Dispatch(tool::CTool& tool, const Input& input)
{
    switch (input.getEventType()) {
    case Input::PUSH:
    case Input::DOUBLECLICK:
        return OnPress(tool, input);
    case Input::RELEASE:
        return OnRelease(tool, input);
    case Input::MOVE:
    case Input::DRAG:
        return OnMotion(tool);
    case Input::SCROLL:
        return tool._OnMouseWheel(_pointer, input.getScrollingMotion() == Input::SCROLL_UP ? 1 : -1);
    case Input::KEYDOWN:
    case Input::KEYUP:
        return OnKey(tool, input);
    case Input::CLOSE_WINDOW:
        tool._OnCloseScreen();
        return false;
    case Input::FRAME:
        OnFrame(tool);
        return false;
    default:
        return false;
    }
}

bool CToolEventHandler::OnPress(tool::CTool& tool, const Input& input)
{
    if (input.getButton() != kDataButton)
        return input.getButton() == kResetButton && tool._OnResetButton(_pointer);

    _dataPress = _pointer;
    _dragging = false;
    return input.getEventType() == Input::PUSH ? tool._OnDataButton(_pointer)
                                               : tool._OnDoubleDataButton(_pointer);
}

bool CToolEventHandler::OnRelease(tool::CTool& tool, const Input& input)
{
    if (input.getButton() != kDataButton)
        return input.getButton() == kResetButton && tool._OnResetButtonUp(_pointer);

    _dataPress.reset();
    return std::exchange(_dragging, false) ? tool._OnModelEndDrag(_pointer) : tool._OnDataButtonUp(_pointer);
}

bool CToolEventHandler::OnMotion(tool::CTool& tool)
{
    _motion = Motion::MovedThisFrame;
    if (_dragging)
        return tool._OnModelDragging(_pointer);
    if (!_dataPress ||
        std::hypot(_pointer.x - _dataPress->x, _pointer.y - _dataPress->y) <= kDragThresholdPixels)
        return tool._OnModelMotion(_pointer);

    _dragging = true;
    const bool consumed = tool._OnModelStartDrag(*_dataPress);
    return tool._OnModelDragging(_pointer) || consumed;
}

bool CToolEventHandler::OnKey(tool::CTool& tool, const Input& input)
{
    const bool isDown = input.getEventType() == Input::KEYDOWN;
    if (isDown && (input.getModKeyMask() & Input::MODKEY_CTRL)) {
        if (input.getUnmodifiedKey() == Input::KEY_Z)
            return tool._OnUndo();
        if (input.getUnmodifiedKey() == Input::KEY_Y)
            return tool._OnRedo();
    }
    return tool._OnKeyTransition(_pointer, input.getKey(), isDown);
}

void CToolEventHandler::OnFrame(tool::CTool& tool)
{
    const Motion motion = _motion;
    _motion = motion == Motion::MovedThisFrame ? Motion::MovedLastFrame : Motion::Resting;

    if (motion == Motion::MovedLastFrame)
        tool._OnModelMotionStopped(_pointer);
    if (motion != Motion::MovedThisFrame &&
        view::CViewManager::GetManager()->GetViewUnderMouse() == _viewPort)
        tool._OnModelNoMotion(_pointer);
}

} // namespace kvx::views::event
