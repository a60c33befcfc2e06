/*
 * Passes a camera's news to its observers, naming the camera as sender so that each can leave it
 * out when relaying.
 */
#include "manipulator/IManipulatorSubject.h"

#include "manipulator/IManipulatorObserver.h"

namespace osgEarth::Util {

void IManipulatorSubject::addObserver(IManipulatorObserver* observer)
{
    // A null observer is ignored.
    if (observer)
        _observers.add(*observer);
}

void IManipulatorSubject::removeObserver(IManipulatorObserver* observer)
{
    _observers.remove(observer);
}

void IManipulatorSubject::notifyObserver(INotifyThings* notification)
{
    _observers.forEach([&](IManipulatorObserver& observer) { observer.notifyHandle(notification, this); });
}

} // namespace osgEarth::Util
