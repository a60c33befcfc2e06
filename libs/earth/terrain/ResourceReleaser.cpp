#include "earth/terrain/ResourceReleaser.h"

namespace osgEarth {

ResourceReleaser::ResourceReleaser()
{
    // It has no extent, and has to be drawn anew in every frame all the same.
    setCullingActive(false);
    setSupportsDisplayList(false);
}

void ResourceReleaser::push(const ObjectList& objects)
{
    const std::lock_guard lock(_mutex);
    _waiting.insert(_waiting.end(), objects.begin(), objects.end());
}

void ResourceReleaser::push(osg::Object* object)
{
    push(ObjectList{object});
}

void ResourceReleaser::drawImplementation(osg::RenderInfo& renderInfo) const
{
    releaseWaiting(renderInfo.getState());
}

void ResourceReleaser::releaseGLObjects(osg::State* state) const
{
    releaseWaiting(state);
    osg::Drawable::releaseGLObjects(state);
}

void ResourceReleaser::releaseWaiting(osg::State* state) const
{
    // Outside the lock, as an object that goes may hand over those that it held.
    ObjectList objects;
    {
        const std::lock_guard lock(_mutex);
        objects.swap(_waiting);
    }
    for (const auto& object : objects)
        if (object)
            object->releaseGLObjects(state);
}

} // namespace osgEarth
