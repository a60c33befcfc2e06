/*
 * Fills a 17 by 17 height field for a tile key and compares the samples with heights known
 * beforehand. Before a fill, layers made from GDAL rasters, scripted sources or a local tile
 * server are opened on the global geodetic profile and put in a vector whose later entries lie on
 * top. populate() marks the samples first, so that one left alone can be told from one written,
 * and expectSharedEdges() builds on it to compare a tile with its neighbours. The last test checks
 * only the visibility callbacks and fills nothing.
 */
#include "earth/map/ElevationLayer.h"

#include "earth/sources/Extents.h"
#include "support/Files.h"
#include "support/Rasters.h"
#include "support/ScriptedSource.h"
#include "support/TileServer.h"

#include <gmock/gmock.h>

using namespace osgEarth;
using namespace support;
using testing::Each;

namespace {

constexpr unsigned kSize = 17;
// Marks a sample that nothing has written. It must differ from the heights that the tests supply,
// or populate() could not notice a stray write.
constexpr float kHeld = -5.0f;

osg::ref_ptr<ElevationLayer> opened(osg::ref_ptr<ElevationLayer> layer)
{
    EXPECT_TRUE(layer->open(Profile::globalGeodetic()));
    return layer;
}

osg::ref_ptr<ElevationLayer> raster(const std::string& path)
{
    return opened(new ElevationLayer(layerOptions("gdal", path)));
}

// Without an extent the source serves these tests as a layer that covers the world.
osg::ref_ptr<ScriptedSource> flat(float height, const GeoExtent& extent = {})
{
    osg::ref_ptr source = new ScriptedSource;
    source->height = [height](double, double) { return height; };
    source->extent = extent;
    return source;
}

GeoExtent degrees(double west, double south, double east, double north)
{
    return {SpatialReference::wgs84(), west, south, east, north};
}

/// Null when the key has no real data, in which case the field must not have been touched.
osg::ref_ptr<osg::HeightField> populate(const ElevationLayerVector& layers, const TileKey& key,
                                        ElevationInterpolation interpolation = INTERP_BILINEAR,
                                        ProgressCallback* progress = nullptr)
{
    osg::ref_ptr field = HeightFieldUtils::createReferenceHeightField(key.getExtent(), kSize, kSize);
    std::fill(field->getHeightList().begin(), field->getHeightList().end(), kHeld);
    // True means that real data was found, not that samples were written: an inset lying between
    // two samples gives true and a field full of kHeld.
    if (populateHeightField(layers, *field, key, interpolation, progress))
        return field;
    EXPECT_THAT(field->getHeightList(), Each(kHeld));
    return nullptr;
}

void expectSharedEdges(const ElevationLayerVector& layers, const TileKey& key)
{
    const auto own = populate(layers, key);
    const auto east = populate(layers, key.createNeighborKey(1, 0));
    const auto south = populate(layers, key.createNeighborKey(0, 1));
    ASSERT_TRUE(own && east && south) << key.str();
    // Column 0 is the west edge and row 0 the south edge, so the last column here meets the
    // eastern neighbour's first, and row 0 meets the southern neighbour's last. The heights must
    // be equal, not just close.
    for (unsigned i = 0; i < kSize; ++i) {
        EXPECT_EQ(own->getHeight(kSize - 1, i), east->getHeight(0, i)) << key.str();
        EXPECT_EQ(own->getHeight(i, 0), south->getHeight(i, kSize - 1)) << key.str();
    }
}

TEST(ElevationLayer, AgreesWithGdalOnTheSampleRasters)
{
    const TempFolder folder;
    const std::string ridge = builtFile("data/ridge.tif"), relief = builtFile("data/relief.tif");
    runTool("gdalwarp -t_srs EPSG:32616", {ridge, folder.file("utm.tif")});
    const struct
    {
        std::string path;
        unsigned deepestLevel;
        double x, y;
    } cases[] = {{ridge, 14, -84.25, 36.59},
                 {folder.file("utm.tif"), 14, -84.25, 36.59},
                 {relief, 8, 86.9, 28.0},
                 {relief, 8, -70.0, -32.6}};

    for (const auto& [path, level, x, y] : cases) {
        const ElevationLayerVector layers{raster(path)};
        const TileKey key = keyAt(level, x, y);
        // Nearest sampling returns raster heights unblended, which allows the exact comparison
        // below.
        const auto field = populate(layers, key, INTERP_NEAREST);
        ASSERT_TRUE(field) << path;
        EXPECT_FALSE(populate(layers, key.createChildKey(0))) << path;

        const std::vector<osg::Vec3d> points = samplePositions(key.getExtent(), kSize, kSize);
        // With 17 samples to a row, these are row 1 column 3, row 8 column 14 and row 15 column
        // 15, all off the tile's edges.
        for (const unsigned i : {20, 150, 270}) {
            const double longitude =
                path == relief && points[i].x() < 0.0 ? points[i].x() + 360.0 : points[i].x();
            const std::string height = runTool("gdallocationinfo -valonly -wgs84",
                                               {path, toString(longitude), toString(points[i].y())});
            EXPECT_EQ(field->getHeightList()[i], std::stof(height)) << path << " sample " << i;
        }
    }
}

TEST(ElevationLayer, InterpolatesASlopeExactlyFromRastersAndMercatorTiles)
{
    const auto slope = [](double x, double y) { return float(100.0 * x + 30.0 * y); };
    std::string grid = "ncols 64 nrows 64 xllcorner 0 yllcorner 40 cellsize 0.125\n";
    // An ASCII grid lists its rows from the north, hence the count down. Values belong to cell
    // centres: row 0, column 0 lies at 0.0625 east and 40.0625 north and holds 6.25 + 1201.875 =
    // 1208.125. Interpolating bilinearly between such values gives the plane back.
    for (int row = 63; row >= 0; --row)
        for (int column = 0; column < 64; ++column)
            grid += toString(slope((column + 0.5) / 8, 40 + (row + 0.5) / 8)) + (column == 63 ? '\n' : ' ');
    const TempFolder folder;

    const osg::ref_ptr mercator = new ScriptedSource;
    mercator->profile = Profile::sphericalMercator();
    mercator->height = [&](double x, double y) {
        const GeoPoint point =
            GeoPoint(SpatialReference::sphericalMercator(), x, y).transform(SpatialReference::wgs84());
        return slope(point.x(), point.y());
    };

    const TileKey key = keyAt(7, 4.0, 44.0);
    const std::vector<osg::Vec3d> points = samplePositions(key.getExtent(), kSize, kSize);
    for (const auto& layer :
         {raster(folder.write("slope.asc", grid)), opened(mercator->createElevationLayer())}) {
        const auto field = populate({layer}, key);
        ASSERT_TRUE(field);
        for (std::size_t i = 0; i < points.size(); ++i)
            ASSERT_NEAR(field->getHeightList()[i], slope(points[i].x(), points[i].y()), 0.01) << i;
    }
}

TEST(ElevationLayer, NeighboursShareTheirEdges)
{
    const ElevationLayerVector sample{raster(builtFile("data/relief.tif")),
                                      raster(builtFile("data/ridge.tif"))};
    // The keys near 179 east have their eastern neighbour across the antimeridian.
    for (const TileKey& key : {keyAt(2, 179.0, 66.0), keyAt(8, 179.9, 67.0), keyAt(8, -0.1, 42.7),
                               keyAt(8, -84.5, 36.6), keyAt(14, -84.41375, 36.7329)})
        expectSharedEdges(sample, key);

    // The inset begins where the tested tile ends: that tile covers 45 west to 0, and its eastern
    // neighbour is the inset itself. Both must choose the same one of 100 and 900 along longitude
    // 0.
    const osg::ref_ptr inset = flat(900, degrees(0, -45, 45, 0));
    expectSharedEdges({opened(flat(100)->createElevationLayer()), opened(inset->createElevationLayer())},
                      keyAt(2, -1.0, -1.0));
}

TEST(ElevationLayer, NeighboursShareEdgesOnWhichTheirTilesDisagree)
{
    const TempFolder folder;
    runTool("gdal_translate -srcwin 100 100 40 40", {builtFile("data/ridge.tif"), folder.file("tile.tif")});
    // Each address gets the same raster, so the east edge of one tile and the west edge of the
    // next hold different heights for the same ground.
    const TileServer server([&](const std::string&) {
        return TileServer::Answer{200, readFile(folder.file("tile.tif"))};
    });

    for (const char* profile : {"global-geodetic", "spherical-mercator"}) {
        const auto options = layerOptions("xyz", server.url("/{z}/{x}/{y}.tif"), {{"profile", profile}});
        for (const TileKey& key : {keyAt(3, 179.0, 1.0), keyAt(12, 10.0, 50.0)})
            expectSharedEdges({opened(new ElevationLayer(options))}, key);
    }
}

TEST(ElevationLayer, TheTopmostHeightWinsAndGapsComeFromBelow)
{
    const osg::ref_ptr coarse = flat(100, degrees(0, 0, 90, 30));
    // Its data ends at level 0, so at level 2 it can fill gaps but does not make a key real.
    coarse->deepestLevel = 0;
    const osg::ref_ptr top = flat(0, degrees(0, 0, 10, 45));
    // NaN from 5 degrees on is a gap inside the layer's extent, unlike the ground beyond 10
    // degrees, which the layer does not cover.
    top->height = [](double x, double) { return x < 5.0 ? 900.0f : NAN; };
    // Lies on top and covers the world, so it would put 7 everywhere if hidden layers counted.
    const osg::ref_ptr hidden = opened(flat(7)->createElevationLayer());
    hidden->setVisible(false);

    const ElevationLayerVector layers{opened(coarse->createElevationLayer()),
                                      opened(top->createElevationLayer()), hidden};
    const auto field = populate(layers, keyAt(2, 1.0, 1.0));
    ASSERT_TRUE(field);
    // Samples are 2.8125 degrees apart: column 3 is at 8.4 east, column 12 at 33.75, and row 16 at
    // 45 north, past the coarse layer's limit of 30.
    EXPECT_EQ(field->getHeight(0, 2), 900.0f);
    EXPECT_EQ(field->getHeight(3, 2), 100.0f) << "not a number";
    EXPECT_EQ(field->getHeight(12, 2), 100.0f) << "outside the top layer";
    EXPECT_EQ(field->getHeight(12, 16), kHeld) << "outside both";
    EXPECT_FALSE(populate(layers, keyAt(2, 50.0, 1.0))) << "coarse data alone is not real";
}

TEST(ElevationLayer, AnInsetIsRealAtEveryLevelAboveItEvenBetweenSamples)
{
    const ElevationLayerVector layers{raster(builtFile("data/ridge.tif"))};
    for (unsigned level = 0; level <= 14; ++level)
        EXPECT_TRUE(populate(layers, keyAt(level, -84.25, 36.59))) << level;
    // At level 0 the samples are 11.25 degrees apart and none falls on the inset, so the key is
    // real and yet no height is written.
    EXPECT_THAT(populate(layers, keyAt(0, -84.25, 36.59))->getHeightList(), Each(kHeld));
    EXPECT_FALSE(populate(layers, keyAt(0, 84.25, 36.59)));
}

TEST(ElevationLayer, LevelKeysLimitRealDataButLeaveNoCliffUnderAnInset)
{
    const auto inset = opened(flat(900, degrees(0, 0, 1, 1))->createElevationLayer());
    for (const char* limit : {"max_level", "max_data_level"}) {
        const auto world =
            opened(flat(100)->createElevationLayer(layerOptions("", "", {{"min_level", "2"}, {limit, "3"}})));
        for (unsigned level = 1; level <= 4; ++level)
            EXPECT_EQ(populate({world}, keyAt(level, 1, 1)).valid(), level == 2 || level == 3)
                << limit << level;
        // A level 5 tile is 5.625 degrees wide, so sample 10 lies at about 3.5 degrees, outside
        // the inset. The world layer must fill it although level 5 is past its limit, or the
        // ground would drop from 900 to the held value.
        EXPECT_EQ(populate({world, inset}, keyAt(5, 1, 1))->getHeight(10, 10), 100.0f) << limit;
    }
}

TEST(ElevationLayer, ALoadCancelledHalfWayChangesNothing)
{
    const osg::ref_ptr progress = new ProgressCallback;
    const osg::ref_ptr below = flat(100);
    // Cancels from inside a request, with the fill under way. The top layer can supply 900 for
    // part of the key, and populate() checks that none of it reached the field.
    below->script = [&](const TileKey&) {
        progress->cancel();
        return ScriptedSource::HOLD;
    };
    const auto top = opened(flat(900, degrees(0, 0, 20, 20))->createElevationLayer());
    EXPECT_FALSE(
        populate({opened(below->createElevationLayer()), top}, keyAt(1, 1, 1), INTERP_BILINEAR, progress));
}

TEST(ElevationLayer, MarkersAndNaNNeverBecomeHeights)
{
    const TempFolder folder;
    // Only -99 is declared as NODATA; nan and -32768 have to be recognised without that.
    const std::string grid = folder.write("holes.asc", "ncols 3 nrows 2 xllcorner 0 yllcorner 0 cellsize 15 "
                                                       "NODATA_value -99\n50.0 nan 50\n-32768 50 -99\n");
    const auto field = populate({raster(grid)}, keyAt(0, 1, 1));
    ASSERT_TRUE(field);
    // Interpolation between heights of 50 can give only 50, so another value would mean that a
    // marker was blended in.
    EXPECT_THAT(field->getHeightList(), Each(testing::AnyOf(50.0f, kHeld)));
    EXPECT_THAT(field->getHeightList(), testing::Contains(50.0f));
}

TEST(ElevationLayer, TellsItsCallbacksWhenItIsShownOrHidden)
{
    struct Recorder : ElevationLayerCallback
    {
        void onVisibleChanged(TerrainLayer* layer) override { states.push_back(layer->getVisible()); }
        std::vector<bool> states;
    };
    const osg::ref_ptr recorder = new Recorder;
    const auto layer = flat(0)->createElevationLayer();
    layer->addCallback(recorder);
    // The layer starts out visible, so the first true changes nothing, and neither does the
    // repeated false.
    for (const bool visible : {true, false, false, true})
        layer->setVisible(visible);
    layer->removeCallback(recorder);
    layer->setVisible(false);
    EXPECT_THAT(recorder->states, testing::ElementsAre(false, true));
}

} // namespace
