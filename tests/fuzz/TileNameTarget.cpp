// An input is the name of a pseudo-file. In it, '@' stands for the UID of a live engine, and '#' for that of
// one that is gone.

#include "earth/terrain/MapNode.h"
#include "fuzz/Rasters.h"
#include "fuzz/Target.h"
#include "terrain_engine/KQTerrainEngineDriver.h"

#include <osgDB/ReadFile>
#include <osgUtil/UpdateVisitor>

using namespace osgEarth;
using namespace osgEarth::Drivers::KQTerrainEngine;

namespace fuzz {
namespace {

/// With its min_lod, tiles are built at every level.
constexpr const char* kMap = R"xml(
    <map>
      <options><terrain tile_size="3" min_lod="99" max_lod="99" normalize_edges="true"/></options>
      <image driver="gdal" url="world.tif"/>
      <elevation driver="gdal" url="relief.tif"/>
      <mask><features geometry="POLYGON((110 30, 130 35, 116 50, 110 30))"/></mask>
    </map>)xml";

class TileNameTarget : public Target
{
public:
    TileNameTarget()
    {
        writeRasters(_folder);
        _goneUID = uidOf(*openMap());
        _mapNode = openMap();
    }

    void run(const std::string& input) override
    {
        std::string name = input;
        replaceIn(name, "@", uidOf(*_mapNode));
        replaceIn(name, "#", _goneUID);

        osgDB::ReaderWriter::ReadResult result = _driver->readObject(name, nullptr);
        require(result.success() == result.validObject(), "a load that succeeds gives a node");
        require(Registry::instance()->getActivities().empty(), "every activity ends");

        // Delivers the notices of new tiles, which would pile up.
        osgUtil::UpdateVisitor update;
        update.setFrameStamp(new osg::FrameStamp);
        _mapNode->accept(update);
    }

private:
    osg::ref_ptr<MapNode> openMap() const
    {
        return MapNode::findMapNode(osgDB::readRefNodeFile(_folder.write("map.earth", kMap)));
    }

    static std::string uidOf(const MapNode& mapNode)
    {
        return toString(mapNode.getTerrainEngine()->getUID());
    }

    const osg::ref_ptr<osgDB::ReaderWriter> _driver = new KQTerrainEngineDriver;
    osg::ref_ptr<MapNode> _mapNode;
    std::string _goneUID;
};

} // namespace

std::unique_ptr<Target> createTileNameTarget()
{
    return std::make_unique<TileNameTarget>();
}

} // namespace fuzz
