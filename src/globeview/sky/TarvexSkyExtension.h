#pragma once

#include "earth/core/Extension.h"
#include "globeview/sky/SimpleSkyOptions.h"

namespace osg {
class View;
}
namespace osgEarth {
class MapNode;
}
namespace osgEarth::Util::Controls {
class Control;
}

namespace osgEarth::SimpleSky {

/// The sky that a map file gets by the element "sky_tarvex". It is its own options, and leaves the drawing to
/// the extension "sky_simple". Connect it before the map is drawn, and to the map node before a view.
class TarvexSkyExtension : public Extension,
                           public ExtensionInterface<MapNode>,
                           public ExtensionInterface<osg::View>,
                           public ExtensionInterface<Util::Controls::Control>,
                           public SimpleSkyOptions
{
public:
    static constexpr const char* kPluginName = "osgearth_sky_tarvex";

    explicit TarvexSkyExtension(const ConfigOptions& options = {});

    osg::Object* cloneType() const override { return new TarvexSkyExtension; }
    /// The copy has default options, for the driver "simple", and no sky.
    osg::Object* clone(const osg::CopyOp& copy) const override;
    bool isSameKindAs(const osg::Object* other) const override;
    const char* libraryName() const override { return kPluginName; }
    const char* className() const override { return "TarvexSkyExtension"; }

    const ConfigOptions& getConfigOptions() const override { return *this; }

    bool connect(MapNode* mapNode) override;
    bool disconnect(MapNode*) override { return true; }
    bool connect(osg::View* view) override;
    bool disconnect(osg::View*) override { return true; }
    bool connect(Util::Controls::Control*) override { return true; }
    bool disconnect(Util::Controls::Control*) override { return true; }

protected:
    ~TarvexSkyExtension() override = default;

private:
    osg::ref_ptr<Extension> _inner;
};

} // namespace osgEarth::SimpleSky
