#pragma once

#include <osg/Referenced>

namespace kvx::views::view {

/// Work that any thread may queue on a view, for the render thread to do between two frames.
///
/// The view calls OnPreFrame before a frame and OnPostFrame after it, and drops the event after the call
/// that IsPreFrame names. An event that arrives earlier than that gets the other call as well.
class IViewEvent : public osg::Referenced
{
public:
    virtual bool IsPreFrame() { return true; }
    virtual void OnPreFrame() {}
    virtual void OnPostFrame() {}

protected:
    ~IViewEvent() override = default;
};

} // namespace kvx::views::view
