#pragma once

#include "earth/geo/Viewpoint.h"

#include <optional>

namespace osgEarth::Annotation {

/// The user data of a node that people know by name: a placemark, or a folder of them.
class AnnotationData : public osg::Referenced
{
public:
    explicit AnnotationData(std::string name, std::optional<Viewpoint> viewpoint = {})
        : _name(std::move(name)), _viewpoint(std::move(viewpoint))
    {}

    const std::string& getName() const { return _name; }
    /// From where it is meant to be seen.
    const std::optional<Viewpoint>& getViewpoint() const { return _viewpoint; }

protected:
    ~AnnotationData() override = default;

private:
    std::string _name;
    std::optional<Viewpoint> _viewpoint;
};

} // namespace osgEarth::Annotation
