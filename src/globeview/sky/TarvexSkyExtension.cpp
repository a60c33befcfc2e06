/*
 * Registers the extension's loader and hands each connection on to an inner extension, which is
 * created when a map node is connected. A view is connected to whichever inner extension is
 * current.
 */
#include "globeview/sky/TarvexSkyExtension.h"

namespace osgEarth::SimpleSky {
namespace {

const osgDB::RegisterReaderWriterProxy<ExtensionLoader<TarvexSkyExtension>> registration;

template <typename Target>
bool connectIfAble(Extension* extension, Target* target)
{
    // Null when the extension lacks the interface for this kind of target, which is then reported
    // as not connected.
    ExtensionInterface<Target>* connectable = ExtensionInterface<Target>::get(extension);
    return connectable && connectable->connect(target);
}

} // namespace

TarvexSkyExtension::TarvexSkyExtension(const ConfigOptions& options) : SimpleSkyOptions(options)
{
    // Runs after the base constructor, which has set "simple", and so has the last word.
    setDriver("tarvex");
}

osg::Object* TarvexSkyExtension::clone(const osg::CopyOp&) const
{
    auto* copy = new TarvexSkyExtension;
    copy->setDriver(SimpleSkyOptions().getDriver());
    return copy;
}

bool TarvexSkyExtension::isSameKindAs(const osg::Object* other) const
{
    return dynamic_cast<const TarvexSkyExtension*>(other) != nullptr;
}

bool TarvexSkyExtension::connect(MapNode* mapNode)
{
    // Or a map node that is connected again would be drawn under two skies.
    if (auto* former = ExtensionInterface<MapNode>::get(_inner))
        former->disconnect(mapNode);
    // Drops the former inner extension, which had to be disconnected while it was still held.
    _inner = Extension::create("sky_simple", *this);
    return connectIfAble(_inner, mapNode);
}

bool TarvexSkyExtension::connect(osg::View* view)
{
    return connectIfAble(_inner, view);
}

} // namespace osgEarth::SimpleSky
