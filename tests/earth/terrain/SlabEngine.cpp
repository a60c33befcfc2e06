#include "SlabEngine.h"

#include <osgDB/Registry>

namespace {

struct SlabDriver : osgDB::ReaderWriter
{
    SlabDriver()
    {
        supportsExtension("osgearth_engine_slab", "");
        osgEarth::Registry::instance()->setDefaultTerrainEngineDriverName("slab");
    }

    using osgDB::ReaderWriter::readObject;
    ReadResult readObject(const std::string& name, const osgDB::Options*) const override
    {
        if (!osgEarth::endsWith(name, "osgearth_engine_slab"))
            return ReadResult::FILE_NOT_HANDLED;
        return static_cast<osg::Object*>(new SlabEngine);
    }
};

const osgDB::RegisterReaderWriterProxy<SlabDriver> kRegistration;

} // namespace
