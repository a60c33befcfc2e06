#pragma once

#include "helpers/Export.h"
#include "manipulator/PeerList.h"

namespace osgEarth::Util {

class IManipulatorSubject;
class INotifyThings;

/// Relays notifications between cameras. It hears the cameras to which it was added as an observer, and
/// tells those that were added to it as subjects. IManipulatorSubject says which thread may use it.
class VELTRIX_API IManipulatorObserver : public Peer
{
public:
    virtual ~IManipulatorObserver() = default;

    /// Hands the notification to each subject but its sender, in the order in which they were added.
    virtual void notifyHandle(INotifyThings* notification, IManipulatorSubject* sender);

    /// The subject is not owned, and may be destroyed without being removed.
    virtual void addSubject(IManipulatorSubject* subject);
    virtual void removeSubject(IManipulatorSubject* subject);

private:
    PeerList<IManipulatorSubject> _subjects;
};

} // namespace osgEarth::Util
