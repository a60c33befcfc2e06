// An input is what a tile server answers: a tile map when it starts with '<', and otherwise a tile. As the
// decoders' checksums stop most changes to a tile, one that starts with '?' is the choices that make a tile.

#include "earth/map/MapFrame.h"
#include "fuzz/Rasters.h"
#include "fuzz/Target.h"
#include "fuzz/Tiles.h"

#include <algorithm>

using namespace osgEarth;

namespace fuzz {
namespace {

constexpr unsigned kHeightSamples = 5;

class TileResponseTarget : public Target
{
public:
    TileResponseTarget() { writeRasters(_folder); }

    void run(const std::string& input) override
    {
        if (startsWith(input, "<")) {
            readLayers("tms", _folder.write("tiles/tilemapresource.xml", input), {0, 2, 7, 40});
        } else if (startsWith(input, "?")) {
            Choices choices(std::string_view(input).substr(1));
            readAsTile(chooseRaster(choices));
        } else {
            readAsTile(input);
        }
    }

    std::vector<std::string> makeSeeds() const override
    {
        std::vector<std::string> seeds = noiseAfter("?", 4, 200);
        for (const std::string& noise : noiseAfter("", 24, 200)) {
            Choices choices(noise);
            seeds.push_back(chooseRaster(choices));
        }
        return seeds;
    }

private:
    /// Sound neighbours share a mosaic with it.
    void readAsTile(const std::string& bytes) const
    {
        const std::string path = "tiles/2/3/1.png", sound = support::readFile(_folder.file(path));
        _folder.write(path, bytes);
        readLayers("xyz", _folder.file("tiles/{z}/{x}/{y}.png"), {1});
        _folder.write(path, sound);
    }

    static void readLayers(const char* driver, const std::string& url, std::initializer_list<unsigned> levels)
    {
        Config config;
        config.set("driver", driver);
        config.set("url", url);
        const ConfigOptions options(config);
        const osg::ref_ptr<ImageLayer> imagery = new ImageLayer(options);
        const osg::ref_ptr<Map> map = new Map;
        map->addImageLayer(imagery);
        map->addElevationLayer(new ElevationLayer(options));

        for (const unsigned level : levels) {
            const TileKey key = keyAt(kSite, level, *map->getProfile());
            imagery->createImage(key);
            imagery->createImageInNativeProfile(key);
            readHeights(*map, key);
        }
    }

    static void readHeights(const Map& map, const TileKey& key)
    {
        const auto field =
            HeightFieldUtils::createReferenceHeightField(key.getExtent(), kHeightSamples, kHeightSamples);
        MapFrame(&map).populateHeightField(*field, key, nullptr);
        const auto isHeight = [](float height) { return std::isfinite(height) && height != NO_DATA_VALUE; };
        require(std::all_of(field->getHeightList().begin(), field->getHeightList().end(), isHeight),
                "every sample is a height");
    }
};

} // namespace

std::unique_ptr<Target> createTileResponseTarget()
{
    return std::make_unique<TileResponseTarget>();
}

} // namespace fuzz
