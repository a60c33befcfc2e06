#pragma once

#include <osg/Group>
#include <osg/Light>
#include <osg/observer_ptr>

#include <mutex>
#include <vector>

namespace osgEarth::Util {

/// Lets the nodes of its shadow-casting group throw shadows on its lit children, through one shadow map.
/// Set it up before it is drawn; any number of threads may then cull it.
class ShadowCaster : public osg::Group
{
public:
    ShadowCaster();

    /// The unit that the shadow map is bound to, which nothing below may use.
    void setTextureImageUnit(int unit) { _unit = unit; }
    /// Shadows fall away from whichever light has this one's number in a frame, such as a sky's sun.
    /// There are none without a light.
    void setLight(osg::Light* light) { _light = light; }

    /// Its nodes are in this node's coordinates, and are drawn only into the shadow map.
    osg::Group* getShadowCastingGroup() const { return _casters; }

    void traverse(osg::NodeVisitor& visitor) override;
    void releaseGLObjects(osg::State* state = nullptr) const override;

protected:
    ~ShadowCaster() override;

private:
    class ShadowMap;

    ShadowMap& shadowMapOf(osgUtil::CullVisitor& visitor);

    int _unit = 7;
    osg::ref_ptr<osg::Light> _light;
    osg::ref_ptr<osg::Group> _casters = new osg::Group;

    /// A viewer culls with two visitors in turn, so that a map is never changed while it is being drawn.
    std::vector<std::pair<osg::observer_ptr<osg::NodeVisitor>, osg::ref_ptr<ShadowMap>>> _shadowMaps;
    mutable std::mutex _shadowMapsMutex;
};

} // namespace osgEarth::Util
