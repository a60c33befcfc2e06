#pragma once

#include <osg/Drawable>

#include <mutex>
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

    const char* libraryName() const override { return "osgEarth"; }
    const char* className() const override { return "ResourceReleaser"; }

    void drawImplementation(osg::RenderInfo& renderInfo) const override;
    /// Also frees what still waits, for a context that closes before its next draw.
    void releaseGLObjects(osg::State* state) const override;

protected:
    ~ResourceReleaser() override = default;

private:
    void releaseWaiting(osg::State* state) const;

    mutable std::mutex _mutex;
    mutable ObjectList _waiting;
};

} // namespace osgEarth
