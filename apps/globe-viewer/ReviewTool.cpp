/*
 * Turns pointer and key events into highlights, selections and camera moves. Pointer input makes
 * its view the active one in the frame, and its model the active one in the host. The handlers
 * find the GlobeView that belongs to an event's port, ask it for the element there, and pass that
 * on to the host's shared selection and highlight managers. Pointer handlers return false so that
 * the camera gets the mouse as well, while a key that is used here returns true.
 */
#include "ReviewTool.h"

#include "highlight/IHighLightManager.h"
#include "host/model/CModelManager.h"
#include "host/views/SelectionSetManager.h"

#include <algorithm>
#include <iostream>

using kvx::views::view::IOsgViewPort;
using Input = osgGA::GUIEventAdapter;

namespace {

// Event types are single bits, so one mask covers three of them. A drag needs no place in it, as
// the push that begins it has already chosen the view.
constexpr int kPointerInput = Input::PUSH | Input::MOVE | Input::SCROLL;

kvx::views::selection::SelectionSetManager& selection()
{
    return *kvx::views::selection::SelectionSetManager::GetManager();
}

void hover(const GlobeView::Element& element)
{
    // A globe view keeps the last highlight when the pointer moves on to nothing.
    if (!element && selection().GetHitElement())
        GetHighLightManager()->ClearHit();
    selection().SetHitElement(element);
}

} // namespace

ReviewTool::ReviewTool(MainFrame& frame, const std::vector<GlobeView>& views)
    : CGlobePrimitiveTool(0, 0), _frame(frame), _views(views)
{}

bool ReviewTool::Handled(const Input& input, IOsgViewPort& port)
{
    if (input.getEventType() & kPointerInput) {
        _frame.SetActiveViewPort(&port);
        kvx::designfile::model::CModelManager::GetInst()->SetActiveModel(ViewOf(&port).model());
    }
    return false;
}

bool ReviewTool::_OnModelMotion(const ButtonEvent& event)
{
    hover(ViewOf(event.viewPort).elementAt(event.x, event.y));
    return false;
}

bool ReviewTool::_OnDataButtonUp(const ButtonEvent& event)
{
    const GlobeView& view = ViewOf(event.viewPort);
    // Only this view's model is emptied; what is selected in the other views stays selected.
    if (!(event.modifierKeys & Input::MODKEY_CTRL))
        selection().EmptyAll(view.model());
    selection().AddElements(view.model(), {view.elementAt(event.x, event.y)});
    return false;
}

bool ReviewTool::_OnKeyTransition(const ButtonEvent& event, int key, bool isDown)
{
    // Only the press acts, or every key would work twice.
    if (!isDown)
        return false;

    switch (key) {
    case Input::KEY_M:
        // All views fly, each to its own model, wherever the key was pressed.
        for (const GlobeView& view : _views)
            view.flyToModel();
        return true;
    case Input::KEY_V:
        std::cout << formatViewpoint(ViewOf(event.viewPort).camera().getViewpoint()) << std::endl;
        return true;
    case Input::KEY_X:
        ToggleTransparency(ViewOf(event.viewPort));
        return true;
    case Input::KEY_Escape:
        ClearSelectionAndLock();
        return true;
    default:
        return false;
    }
}

const GlobeView& ReviewTool::ViewOf(const IOsgViewPort* port) const
{
    // Ports are compared by address. The port must belong to one of the views, as the result of
    // the search is used directly.
    return *std::find_if(_views.begin(), _views.end(),
                         [port](const GlobeView& view) { return &view.port() == port; });
}

void ReviewTool::ToggleTransparency(const GlobeView& view)
{
    osg::NodeList nodes;
    for (std::size_t i = 0; i < selection().NumSelected(view.model()); ++i)
        nodes.push_back(selection().GetElement(view.model(), i)->GetNode());

    // A mixed selection changes as a whole: with one part transparent and one opaque, the first
    // press makes both transparent and the second makes both opaque.
    const bool anyOpaque = std::any_of(
        nodes.begin(), nodes.end(), [this](const auto& node) { return _transparentNodes.count(node) == 0; });
    for (const osg::ref_ptr<osg::Node>& node : nodes) {
        // The set holds references, so a node in it is not freed and its address cannot come to
        // stand for another node.
        if (anyOpaque)
            _transparentNodes.insert(node);
        else
            _transparentNodes.erase(node);
    }
    GetHighLightManager()->SetTransparent(nodes, anyOpaque);
}

void ReviewTool::ClearSelectionAndLock()
{
    hover(nullptr);
    for (const GlobeView& view : _views) {
        selection().EmptyAll(view.model());
        // The current anchor is passed back, so that only the lock is asked to change.
        view.camera().SetLockMode(false, view.camera().getRotateAnchor());
    }
}
