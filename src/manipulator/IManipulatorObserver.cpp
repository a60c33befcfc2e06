/*
 * Relays a notification to the subjects listed here, skipping the sender so that a camera does not
 * hear its own news back.
 */
#include "manipulator/IManipulatorObserver.h"

#include "manipulator/IManipulatorSubject.h"

namespace osgEarth::Util {

void IManipulatorObserver::notifyHandle(INotifyThings* notification, IManipulatorSubject* sender)
{
    _subjects.forEach([&](IManipulatorSubject& subject) {
        if (&subject != sender)
            subject.handleFromObserver(notification);
    });
}

void IManipulatorObserver::addSubject(IManipulatorSubject* subject)
{
    // The list takes a reference, so null is dropped here.
    if (subject)
        _subjects.add(*subject);
}

void IManipulatorObserver::removeSubject(IManipulatorSubject* subject)
{
    _subjects.remove(subject);
}

} // namespace osgEarth::Util
