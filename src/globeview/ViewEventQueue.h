#pragma once

#include "host/frame/CCriticalSection.h"
#include "host/views/IViewEvent.h"

#include <osg/ref_ptr>

#include <vector>

/// The events that wait for a view's next frame. Any thread may add and clear; the render thread runs them,
/// under no lock, so an event may queue another.
class ViewEventQueue
{
public:
    using Event = osg::ref_ptr<kvx::views::view::IViewEvent>;

    /// Null is ignored.
    void add(const Event& event);
    void clear();

    void runPreFrame();
    void runPostFrame();

private:
    /// All the events. Those that are meant for the other side of the frame also stay queued.
    std::vector<Event> take(bool preFrame);

    kvx::platform::frame::CCriticalSectionHandle _lock;
    std::vector<Event> _events;
};
