#pragma once

#include "earth/effects/Ephemeris.h"
#include "earth/effects/SkyOptions.h"

#include <osg/Light>
#include <osg/Node>

#include <mutex>

namespace osgEarth {
class MapNode;
}

namespace osgEarth::Util {

/// A cull callback that draws a sky round a map node and lights all that is under it. Being no child of the
/// node, it is not in its bounds and is never picked. Any number of threads may cull it.
class SkyCullCallback : public osg::NodeCallback
{
public:
    SkyCullCallback(const MapNode& mapNode, const ConfigOptions& options);

    void operator()(osg::Node* node, osg::NodeVisitor* visitor) override;

private:
    /// The state of one time of day. It is replaced and never changed, as a draw thread may be reading it.
    struct Moment
    {
        std::chrono::system_clock::time_point time;
        osg::ref_ptr<osg::StateSet> uniforms;
        /// Light 0, for shadows and for models with programs of their own.
        osg::ref_ptr<osg::Light> sun;
    };

    Moment currentMoment();
    Moment momentAt(std::chrono::system_clock::time_point time) const;

    SkyOptions _options;
    /// A rotation: none for a globe, and into the frame of its centre for a projected map.
    osg::Matrixd _earthToWorld;
    osg::ref_ptr<osg::StateSet> _stateSet;
    osg::ref_ptr<osg::Node> _backdrop;

    std::mutex _momentMutex;
    Moment _moment;
};

} // namespace osgEarth::Util
