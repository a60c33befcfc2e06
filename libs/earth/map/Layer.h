#pragma once

#include "earth/core/ConfigOptions.h"
#include "earth/core/Registry.h"

#include <osg/Referenced>

namespace osgEarth {

/// One of the things that a map is made of.
class Layer : public osg::Referenced
{
public:
    UID getUID() const { return _uid; }
    const std::string& getName() const { return _name; }

    /// What a map file has to hold to get this layer again, as it is now.
    virtual Config getConfig() const = 0;

protected:
    explicit Layer(std::string name) : _name(std::move(name)) {}
    ~Layer() override = default;

private:
    const UID _uid = Registry::instance()->createUID();
    const std::string _name;
};

} // namespace osgEarth
