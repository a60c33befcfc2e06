/*
 * Plugs the sky into a map node as a cull callback and blackens the background of a connected
 * view. Connecting a map node builds a new SkyCullCallback from the extension's options, and
 * disconnecting takes it off again.
 */
#include "earth/effects/MapNodeExtension.h"
#include "earth/effects/SkyCullCallback.h"
#include "earth/terrain/MapNode.h"

#include <osg/View>

namespace osgEarth::Util {
namespace {

/// The extension "sky_simple". Its keys are those of SkyOptions and SimpleSkySettings.
class SimpleSkyExtension : public MapNodeExtension<SimpleSkyExtension>, public ExtensionInterface<osg::View>
{
public:
    static constexpr const char* kPluginName = "osgearth_sky_simple";
    static constexpr const char* kClassName = "SimpleSkyExtension";

    using MapNodeExtension::MapNodeExtension;

    bool connect(MapNode* mapNode) override
    {
        // Removing the previous callback first keeps a repeated connect from drawing two skies. A
        // null map node fails here, before it is dereferenced below.
        if (!disconnect(mapNode))
            return false;
        _sky = new SkyCullCallback(*mapNode, getConfigOptions());
        mapNode->addCullCallback(_sky);
        return true;
    }

    bool disconnect(MapNode* mapNode) override
    {
        if (mapNode)
            mapNode->removeCullCallback(_sky);
        return mapNode != nullptr;
    }

    /// Space is not drawn: it is the view's background.
    bool connect(osg::View* view) override
    {
        // Black matters because stars and sun add their light to whatever is behind them.
        if (view)
            view->getCamera()->setClearColor({0, 0, 0, 1});
        return view != nullptr;
    }

    bool disconnect(osg::View*) override { return true; }

private:
    osg::ref_ptr<SkyCullCallback> _sky;
};

const osgDB::RegisterReaderWriterProxy<ExtensionLoader<SimpleSkyExtension>> registration;

} // namespace
} // namespace osgEarth::Util
