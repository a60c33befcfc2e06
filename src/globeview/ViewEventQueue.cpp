#include "globeview/ViewEventQueue.h"

#include "globeview/Guarded.h"

using kvx::platform::frame::CCriticalSectionSync;

void ViewEventQueue::add(const Event& event)
{
    const CCriticalSectionSync sync(_lock);
    if (event)
        _events.push_back(event);
}

void ViewEventQueue::clear()
{
    std::vector<Event> dropped; // released after the lock
    const CCriticalSectionSync sync(_lock);
    dropped.swap(_events);
}

void ViewEventQueue::runPreFrame()
{
    for (const Event& event : take(true))
        runGuarded("A view event", [&] { event->OnPreFrame(); });
}

void ViewEventQueue::runPostFrame()
{
    for (const Event& event : take(false))
        runGuarded("A view event", [&] { event->OnPostFrame(); });
}

std::vector<ViewEventQueue::Event> ViewEventQueue::take(bool preFrame)
{
    std::vector<Event> taken;
    const CCriticalSectionSync sync(_lock);
    taken.swap(_events);
    for (const Event& event : taken)
        if (event->IsPreFrame() != preFrame)
            _events.push_back(event);
    return taken;
}
