#pragma once

#include <osg/Drawable>

#include <vector>

namespace osgEarth {

/// Sits in the scene, and frees the OpenGL objects of what it is handed at the next draw.
class ResourceReleaser : public osg::Drawable
{
public:
    using ObjectList = std::vector<osg::ref_ptr<osg::Object>>;

    ResourceReleaser();

    /// Any thread.
    void push(const ObjectList& objects);
    void push(osg::Object* object);
};

} // namespace osgEarth
