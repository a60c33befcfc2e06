/*
 * Makes an extension through an osgDB plug-in, lending it the options as a pointer stored under
 * one key, which getConfigOptions() turns back into a copy.
 */
#include "earth/core/Extension.h"

#include "earth/core/Plugins.h"
#include "earth/core/Registry.h"

namespace osgEarth {
namespace {

constexpr const char* kOptionsKey = "osgEarth.extensionOptions";

} // namespace

osg::ref_ptr<Extension> Extension::create(const std::string& name, const ConfigOptions& options)
{
    // Plugin data holds the bare pointer, so this local has to outlive createFromPlugin().
    Config config = options.getConfig();
    const osg::ref_ptr<osgDB::Options> readOptions = Registry::cloneOrCreateOptions();
    readOptions->setPluginData(kOptionsKey, &config);

    const osg::ref_ptr<osg::Object> object = createFromPlugin("osgearth_" + name, readOptions);
    // Null as well when the plug-in returns another type of object.
    osg::ref_ptr<Extension> extension = dynamic_cast<Extension*>(object.get());
    if (extension)
        extension->setName(name);
    return extension;
}

ConfigOptions Extension::getConfigOptions(const osgDB::Options* readOptions)
{
    const void* config = readOptions ? readOptions->getPluginData(kOptionsKey) : nullptr;
    return config ? *static_cast<const Config*>(config) : Config();
}

} // namespace osgEarth
