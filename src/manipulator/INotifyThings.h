#pragma once

#include "helpers/Export.h"

namespace osgEarth::Util {

/// News that one camera sends to others. The first that acts on it marks it as handled.
class VELTRIX_API INotifyThings
{
public:
    virtual ~INotifyThings() = default;

    virtual void setHandled(bool handled) = 0;
    virtual bool handled() const = 0;
};

} // namespace osgEarth::Util
