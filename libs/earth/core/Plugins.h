#pragma once

#include <osg/Object>

#include <string>

namespace osgDB {
class Options;
}

namespace osgEarth {

/// The object that the registered osgDB reader-writer of a pseudo-file extension makes, such as
/// "osgearth_engine_kq". Null when there is none. The name may come from a map file, so no library is loaded
/// by it.
osg::ref_ptr<osg::Object> createFromPlugin(const std::string& extension,
                                           const osgDB::Options* options = nullptr);

} // namespace osgEarth
