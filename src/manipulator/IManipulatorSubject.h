#pragma once

#include "earth/geo/Viewpoint.h"
#include "helpers/Export.h"
#include "manipulator/PeerList.h"

namespace osgEarth::Util {

class IManipulatorObserver;
class INotifyThings;

/// A camera that tells its observers where it has moved, and follows the cameras that they tell it of.
///
/// Notifications run on the thread that moves the camera, and nothing is locked: add, remove and destroy
/// observers on that thread, or while it is paused.
class VELTRIX_API IManipulatorSubject : public Peer
{
public:
    /// The observer is not owned, and may be destroyed without being removed.
    virtual void addObserver(IManipulatorObserver* observer);
    virtual void removeObserver(IManipulatorObserver* observer);
    virtual void notifyObserver(INotifyThings* notification);

    virtual void handleFromObserver(INotifyThings* notification) = 0;

    /// Flies there in so many seconds; with none, it jumps.
    virtual void setViewpoint(const Viewpoint& viewpoint, double duration = 0.0) = 0;
    virtual Viewpoint getViewpoint() const = 0;

protected:
    ~IManipulatorSubject() = default;

private:
    PeerList<IManipulatorObserver> _observers;
};

} // namespace osgEarth::Util
