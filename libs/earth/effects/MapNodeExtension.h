#pragma once

#include "earth/core/Extension.h"

namespace osgEarth {
class MapNode;
}

namespace osgEarth::Util {

/// What the stock extensions of a map node share: they keep the options they were given, and are copied by
/// them. `Derived` is what ExtensionLoader asks for, and has a constant `kClassName` too.
template <typename Derived>
class MapNodeExtension : public Extension, public ExtensionInterface<MapNode>
{
public:
    explicit MapNodeExtension(const ConfigOptions& options) : _options(options) {}

    osg::Object* cloneType() const override { return new Derived(ConfigOptions()); }
    osg::Object* clone(const osg::CopyOp&) const override { return new Derived(_options); }
    const char* libraryName() const override { return Derived::kPluginName; }
    const char* className() const override { return Derived::kClassName; }

    const ConfigOptions& getConfigOptions() const override { return _options; }

private:
    ConfigOptions _options;
};

} // namespace osgEarth::Util
