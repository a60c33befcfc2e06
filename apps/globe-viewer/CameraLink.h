#pragma once

#include "manipulator/IManipulatorObserver.h"
#include "manipulator/IManipulatorSubject.h"
#include "manipulator/INotifyThings.h"

#include <vector>

/// Has all the linked cameras follow the one that pans or zooms. Render thread, or a pause of it.
class CameraLink : public osgEarth::Util::IManipulatorObserver
{
public:
    using Camera = osgEarth::Util::IManipulatorSubject;

    void link(Camera& camera)
    {
        _cameras.push_back(&camera);
        camera.addObserver(this);
    }

    /// The first camera to follow marks the notification as handled, which would leave a third one behind.
    void notifyHandle(osgEarth::Util::INotifyThings* notification, Camera* sender) override
    {
        for (Camera* camera : _cameras) {
            notification->setHandled(false);
            if (camera != sender)
                camera->handleFromObserver(notification);
        }
    }

private:
    std::vector<Camera*> _cameras;
};
