// An input is a map file, and after a NUL byte the choices that make further masks: changes to a polygon's
// text would seldom put its corners on a tile's grid lines, or on each other.

#include "earth/terrain/ConfigXML.h"
#include "earth/terrain/MapNode.h"
#include "fuzz/Rasters.h"
#include "fuzz/Target.h"
#include "fuzz/Tiles.h"
#include "terrain_engine/TileFileName.h"

#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

using namespace osgEarth;
using namespace osgEarth::Drivers::KQTerrainEngine;

namespace fuzz {
namespace {

constexpr int kMostMasks = 3;
constexpr int kMostCorners = 12;
constexpr std::size_t kMostMaskedTiles = 16;
constexpr unsigned kMaskedLevel = 9;

/// Whether the map asks for so many vertices that building them would pass for a hang.
bool isHuge(const std::string& xml)
{
    try {
        const TerrainOptions options(configFromXML(xml).child("options").child("terrain"));
        return *options.firstLOD() > 1 || *options.tileSize() > 33;
    } catch (const std::runtime_error&) {
        return false;
    }
}

/// As a share of a tile's side: on or beside a line of the default grid or half way between two, in the tile
/// or a little outside it.
double chooseCoordinate(Choices& choices)
{
    const double line = (choices.below(41) - 4) / 32.0;
    if (!choices.oneIn(4))
        return line;
    if (choices.oneIn(2))
        return line + choices.any<std::int16_t>() / 1e6;
    return line + choices.among({1e-9, -1e-9, 1e-7, -1e-7, 2e-6, -2e-6, 1e-4, 100.0, -100.0, 1e30});
}

osg::ref_ptr<MaskLayer> chooseMask(Choices& choices, const TileKey& key)
{
    const GeoExtent& tile = key.getExtent();
    std::vector<osg::Vec3d> outline(3 + choices.below(kMostCorners - 2));
    for (osg::Vec3d& corner : outline)
        corner = {tile.xMin() + tile.width() * chooseCoordinate(choices),
                  tile.yMin() + tile.height() * chooseCoordinate(choices),
                  double(choices.any<std::int8_t>())};
    return new MaskLayer("chosen", tile.getSRS(), outline, key.getLOD());
}

/// As the database pager does.
void loadChildren(const MapNode& mapNode, const TileKey& key)
{
    osgDB::readRefNodeFile(TileFileName::format(key, mapNode.getTerrainEngine()->getUID(), kTileExtension));
}

class MapFileTarget : public Target
{
public:
    MapFileTarget()
    {
        writeRasters(_folder);
        _folder.write("pit.geojson", R"({"type": "Polygon", "coordinates":
            [[[115.99, 39.99, -5], [116.01, 39.99, -5], [116, 40.01, 9], [115.99, 39.99, -5]]]})");
        _folder.write("plant.obj", "v 0 0 0\nv 9 0 0\nv 0 9 0\nf 1 2 3\n");
        _folder.write("stars.txt", "Sirius,1.7678,-0.2918,-1.46\n");
    }

    void run(const std::string& input) override
    {
        const std::string xml = input.substr(0, input.find('\0'));
        if (isHuge(xml))
            return;
        const osg::ref_ptr<MapNode> mapNode =
            MapNode::findMapNode(osgDB::readRefNodeFile(_folder.write("map.earth", xml)));
        if (!mapNode)
            return;

        if (xml.size() < input.size())
            cutMasks(*mapNode, Choices(std::string_view(input).substr(xml.size() + 1)));
        else
            for (const unsigned level : {1, 9, 22})
                loadChildren(*mapNode, keyAt(kSite, level, *mapNode->getMap()->getProfile()));
        writeBack(*mapNode);
    }

    std::vector<std::string> makeSeeds() const override
    {
        return noiseAfter(std::string("<map/>") + '\0', 8, 400);
    }

private:
    /// Into a row of tiles, as a map takes far longer to open than a tile to build.
    static void cutMasks(MapNode& mapNode, Choices choices)
    {
        Map& map = *mapNode.getMap();
        std::vector<TileKey> keys;
        map.beginUpdate();
        for (TileKey key = keyAt(kSite, kMaskedLevel, *map.getProfile());
             key.valid() && choices.areLeft() && keys.size() < kMostMaskedTiles;
             key = key.createNeighborKey(-2, 0)) {
            keys.push_back(key);
            for (int count = 1 + choices.below(kMostMasks); count > 0; --count)
                map.addTerrainMaskLayer(chooseMask(choices, key));
        }
        map.endUpdate();
        for (const TileKey& key : keys)
            mapNode.getTerrainEngine()->createTile(key);
    }

    void writeBack(const MapNode& mapNode) const
    {
        const std::string path = _folder.file("written.earth");
        require(osgDB::writeNodeFile(mapNode, path), "a map that was read can be written");
        configFromXML(support::readFile(path)); // throws unless it is well-formed
    }
};

} // namespace

std::unique_ptr<Target> createMapFileTarget()
{
    return std::make_unique<MapFileTarget>();
}

} // namespace fuzz
