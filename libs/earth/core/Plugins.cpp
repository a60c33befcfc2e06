#include "earth/core/Plugins.h"

#include "earth/core/StringUtils.h"

#include <osgDB/Registry>

namespace osgEarth {

osg::ref_ptr<osg::Object> createFromPlugin(const std::string& extension, const osgDB::Options* options)
{
    // The name may come from a map file, and osgDB makes the path of a library from it.
    const std::string name = toLower(extension);
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return nullptr;

    const osgDB::ReaderWriter* plugin = osgDB::Registry::instance()->getReaderWriterForExtension(name);
    if (!plugin)
        return nullptr;
    return plugin->readObject("." + name, options).getObject();
}

} // namespace osgEarth
