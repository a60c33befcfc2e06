#include "earth/map/MapFrame.h"
#include "earth/terrain/MapNode.h"
#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/TileServer.h"

#include <gmock/gmock.h>
#include <osg/MatrixTransform>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

using namespace osgEarth;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
namespace fs = std::filesystem;

namespace {

class ProbeExtension : public Extension, public ExtensionInterface<MapNode>
{
public:
    static constexpr const char* kPluginName = "osgearth_probe";

    /// Sets its key anew, as typed options do, after which only the element knows the file it came from.
    explicit ProbeExtension(const ConfigOptions& options = {})
    {
        Config config = options.getConfig();
        config.set("star_file", std::string(config.value("star_file")));
        _options = config;
    }
    ProbeExtension(const ProbeExtension&, const osg::CopyOp&) {}
    META_Object(test, ProbeExtension)

        const ConfigOptions& getConfigOptions() const override
    {
        return _options;
    }
    bool connect(MapNode* mapNode) override { return foundTerrain = mapNode->getTerrain() != nullptr; }
    bool disconnect(MapNode*) override { return true; }

    bool foundTerrain = false;

private:
    ConfigOptions _options;
};

const osgDB::RegisterReaderWriterProxy<ExtensionLoader<ProbeExtension>> kProbeRegistration;

constexpr const char* kSiteMap = R"(<map name="Site &amp; co">
  <options elevation_interpolation="nearest">
    <lighting>false</lighting>
    <terrain tile_size="33" skirt_ratio="0.1"/>
  </options>
  <image name="under" driver="gdal" url="data/grid.vrt"/>
  <image name="over" driver="gdal" opacity="0.5"><url> data/grid.vrt </url></image>
  <image name="web" driver="xyz" enabled="false" url="http://127.0.0.1/{z}/{x}/{y}.png?a=1&amp;b=2"/>
  <elevation name="relief" driver="gdal" url="data/grid.vrt"/>
  <mask name="pit" driver="feature" min_level="8"><features driver="ogr" url="data/pit.geojson"/></mask>
  <model name="plant" driver="simple" url="data/plant.osgt" location="90 0 120"/>
  <probe star_file="data/stars.txt"/>
  <extensions><probe/></extensions>
  <external><vertical_scale scale="2"/></external>
</map>)";

class MapFileTest : public testing::Test
{
protected:
    MapFileTest()
    {
        folder.write("site/data/grid.vrt", R"(<VRTDataset rasterXSize="8" rasterYSize="4"><SRS>EPSG:4326</SRS>
            <GeoTransform>-180, 45, 0, 90, 0, -45</GeoTransform><VRTRasterBand dataType="Byte" band="1"/>
            </VRTDataset>)");
        folder.write("site/data/pit.geojson",
                     R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]})");
        osgDB::writeNodeFile(*osg::ref_ptr<osg::Node>(new osg::Group), folder.file("site/data/plant.osgt"));
        folder.write("site/data/stars.txt", "");
    }

    static osg::ref_ptr<MapNode> open(const std::string& path, const osgDB::Options* options = nullptr)
    {
        return MapNode::get(osgDB::readRefNodeFile(path, options));
    }

    osg::ref_ptr<MapNode> load(const std::string& xml, const osgDB::Options* options = nullptr) const
    {
        return open(folder.write("site/map.earth", xml), options);
    }

    void expectSiteMap(const MapNode& mapNode) const
    {
        const MapFrame frame(mapNode.getMap());
        EXPECT_EQ(*frame.getMapOptions().name(), "Site & co");
        EXPECT_EQ(*frame.getMapOptions().elevationInterpolation(), INTERP_NEAREST);
        EXPECT_EQ(mapNode.getStateSet()->getMode(GL_LIGHTING), osg::StateAttribute::OFF);
        const TerrainOptions& terrain = mapNode.getTerrainEngine()->getTerrainOptions();
        EXPECT_EQ(*terrain.tileSize(), 33);
        EXPECT_EQ(terrain.getConfig().value("skirt_ratio"), "0.1");

        ASSERT_EQ(frame.imageLayers().size(), 3u);
        EXPECT_EQ(frame.imageLayers()[1]->getOpacity(), 0.5f);
        EXPECT_EQ(frame.imageLayers()[2]->getConfig().value("url"),
                  "http://127.0.0.1/{z}/{x}/{y}.png?a=1&b=2");
        EXPECT_TRUE(frame.elevationLayers().at(0)->getEnabled());
        EXPECT_EQ(frame.terrainMaskLayers().at(0)->getMinLevel(), 8u);

        ASSERT_EQ(mapNode.getModelLayerGroup()->getNumChildren(), 1u);
        const osg::Matrixd plant =
            mapNode.getModelLayerGroup()->getChild(0)->asTransform()->asMatrixTransform()->getMatrix();
        EXPECT_LT((osg::Vec3d(1, 2, 3) * plant - osg::Vec3d(-1, 6378137.0 + 123, 2)).length(), 1e-3);

        ASSERT_EQ(mapNode.getExtensions().size(), 2u);
        const auto& probe = dynamic_cast<const ProbeExtension&>(*mapNode.getExtensions()[0]);
        EXPECT_TRUE(probe.foundTerrain);
        EXPECT_TRUE(fs::exists(probe.getConfigOptions().getConfig().path("star_file")));
        EXPECT_EQ(mapNode.externalConfig().child("vertical_scale").value("scale"), "2");
        EXPECT_THAT(log.warnings(), IsEmpty());
    }

    const support::TempFolder folder;
    const support::CapturedLog log;
};

} // namespace

TEST_F(MapFileTest, ReadsEveryKindOfElementAndWritesThemAnywhere)
{
    // By a relative name, from a working directory that is then left.
    const fs::path former = fs::current_path();
    folder.write("site/map.earth", kSiteMap);
    fs::current_path(folder.path());
    const osg::ref_ptr<MapNode> original = open("site/map.earth");
    fs::current_path(former);
    ASSERT_TRUE(original);
    expectSiteMap(*original);

    for (const char* name :
         {"site/map.earth", "above.earth", "site/data/below.earth", "site/../far/away.earth"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(osgDB::writeNodeFile(*original, folder.write(name, "old")));
        expectSiteMap(*open(folder.file(name)));
    }

    fs::rename(folder.file("site"), folder.file("moved"));
    expectSiteMap(*open(folder.file("moved/map.earth")));
}

TEST_F(MapFileTest, WritesAMapThatWasMadeOrChangedInCode)
{
    MapOptions options;
    options.profile() = Profile::create(GeoExtent(SpatialReference::get("EPSG:32617"), 1e5, 4e6, 3e5, 4.1e6));
    const osg::ref_ptr<MapNode> original = new MapNode(new Map(options));
    const std::vector<osg::Vec3d> rim = {{-84.123456789, 36, 5}, {-84, 36, 6}, {-84, 36.1, 7}};
    original->getMap()->addTerrainMaskLayer(new MaskLayer("pit", SpatialReference::wgs84(), rim));
    Config model;
    model.set("url", fs::relative(folder.file("site/data/plant.osgt")).string());
    original->getMap()->addModelLayer(new ModelLayer(model));
    EXPECT_EQ(original->getModelLayerGroup()->getNumChildren(), 1u);

    ASSERT_TRUE(osgDB::writeNodeFile(*original, folder.file("site/made.earth")));
    const osg::ref_ptr<MapNode> copy = open(folder.file("site/made.earth"));
    EXPECT_TRUE(copy->getMap()->getProfile()->isEquivalentTo(*options.profile()));
    EXPECT_EQ(copy->getModelLayerGroup()->getNumChildren(), 1u);
    const osg::ref_ptr<MaskLayer> mask = MapFrame(copy->getMap()).terrainMaskLayers().at(0);
    EXPECT_EQ(mask->getOrCreateMaskBoundary(1.0f, SpatialReference::wgs84())->asVector(), rim);
    EXPECT_THAT(log.warnings(), IsEmpty());
}

TEST_F(MapFileTest, AFailedWriteLosesNothingAndLeavesNothing)
{
    const osg::ref_ptr<MapNode> mapNode = load(kSiteMap);
    const std::string path = folder.write("out/map.earth", "precious");

    // As if the disk filled up part of the way.
    rlimit former{};
    getrlimit(RLIMIT_FSIZE, &former);
    const rlimit tight{100, former.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const bool written = osgDB::Registry::instance()->writeNode(*mapNode, path, nullptr).success();
    setrlimit(RLIMIT_FSIZE, &former);

    EXPECT_FALSE(written);
    EXPECT_THAT(log.warnings(), ElementsAre(HasSubstr(path)));
    EXPECT_FALSE(osgDB::writeNodeFile(*osg::ref_ptr<osg::Node>(new osg::Group), path));
    EXPECT_FALSE(osgDB::writeNodeFile(*mapNode, folder.file("out/absent/map.earth")));
    EXPECT_EQ(support::readFile(path), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.file("out")), {}), 1);
}

TEST_F(MapFileTest, TheFileOverridesTheDefaultOptionsKeyByKey)
{
    TerrainOptions terrain;
    terrain.tileSize() = 9;
    terrain.maxLOD() = 12;
    MapNodeOptions defaults;
    defaults.enableLighting() = false;
    defaults.setTerrainOptions(terrain);
    const osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    options->setPluginStringData("osgEarth.defaultOptions", defaults.getConfig().toJSON());

    const auto mapNode = load(R"(<map><options><terrain tile_size="5"/></options></map>)", options);
    EXPECT_FALSE(*mapNode->getMapNodeOptions().enableLighting());
    EXPECT_EQ(*mapNode->getTerrainEngine()->getTerrainOptions().tileSize(), 5);
    EXPECT_EQ(*mapNode->getTerrainEngine()->getTerrainOptions().maxLOD(), 12u);
}

TEST_F(MapFileTest, AMistakeGivesOneWarningAndTheRestLoads)
{
    // A reader would open it as a file, and wait for a writer.
    ASSERT_EQ(mkfifo(folder.file("site/fifo.osgt").c_str(), 0600), 0);
    folder.write("site/cut.osgb", support::readFile(support::builtFile("data/plant.osgb")).substr(0, 50000));
    support::TileServer silent([](const std::string&) {
        return support::TileServer::Answer{200, "never sent"};
    });
    silent.setBehaviour(support::TileServer::HANG_UP);
    const std::pair<std::string, const char*> cases[] = {
        {"<teapot/>", "teapot"},
        {"<extensions><teapot/></extensions>", "teapot"},
        {"<type>cubic</type>", "cubic"},
        {R"(<options><terrain driver="teapot"/></options>)", "teapot"},
        {R"(<options><terrain tile_size="many"/></options>)", "tile_size"},
        {R"(<options><terrain tile_size="1"/></options>)", "tile_size"},
        {R"(<options><terrain first_lod="20"/></options>)", "first_lod"},
        {R"(<options lighting="dim"/>)", "lighting"},
        {R"(<options elevation_interpolation="guess"/>)", "guess"},
        {R"(<options profile="spherical-mercator"/>)", "profile"},
        {R"(<image name="lost" driver="gdal" url="absent.tif"/>)", "lost"},
        {R"(<image driver="gdal" url="data/grid.vrt" opacity="thin"/>)", "opacity"},
        {R"(<mask driver="teapot"/>)", "teapot"},
        {R"(<model url="fifo.osgt"/>)", "fifo.osgt: it is not a file"},
        // Its reader breaks down on it, in the process that checks it and not in this one.
        {R"(<model url="cut.osgb"/>)", "cut.osgb: it cannot be read as a .osgb file: its reader breaks down"},
        {R"(<model url="data"/>)", "data: it is a folder"},
        {R"(<model driver="teapot" url="data/plant.osgt"/>)", "teapot"},
        {R"(<model url="absent.osgt"/>)", "absent.osgt"},
        {R"(<model url="data/plant.osgt" location="10 95 0"/>)", "location"},
        {"<model url=\"" + silent.url("/plant.osgt") + "\"/>", "plant.osgt: Empty reply from server"},
    };
    for (const auto& [mistake, named] : cases) {
        SCOPED_TRACE(mistake);
        const support::CapturedLog caseLog;
        const auto mapNode = load("<map>" + mistake + R"(<model url="data/plant.osgt"/></map>)");
        EXPECT_THAT(caseLog.warnings(), ElementsAre(HasSubstr(named)));
        ASSERT_TRUE(mapNode && mapNode->getTerrainEngine());
        EXPECT_TRUE(mapNode->isGeocentric());
        EXPECT_EQ(*mapNode->getTerrainEngine()->getTerrainOptions().tileSize(), 17);
        EXPECT_EQ(mapNode->getModelLayerGroup()->getNumChildren(), 1u);
    }
}

TEST_F(MapFileTest, WhatIsNoMapFailsNamingTheFileAndTheReason)
{
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<a>";
    for (int i = 0; i < 100000; ++i)
        nested += "</a>";
    const std::pair<std::string, const char*> cases[] = {
        {"<map>\n<image>\n</map>\n", "line 3"},
        {"", "line 1"},
        {"<html/>", "<html>"},
        {"<map>\n" + nested + "</map>", "line 2"},
    };
    // The reader gives the reason, and the caller, which knows what the file is for, tells of it.
    for (const auto& [xml, reason] : cases) {
        const support::CapturedLog caseLog;
        osgDB::ReaderWriter::ReadResult read =
            osgDB::Registry::instance()->readNode(folder.write("site/map.earth", xml), nullptr);
        EXPECT_FALSE(read.validNode());
        EXPECT_THAT(read.message(), HasSubstr(reason));
        EXPECT_THAT(caseLog.warnings(), IsEmpty());
    }
}

TEST_F(MapFileTest, AProjectedMapWithoutAProjectedProfileIsEquirectangular)
{
    const std::pair<std::string, double> cases[] = {
        {"", 180.0},
        {R"(<options><profile srs="wgs84" xmin="0" ymin="0" xmax="10" ymax="5"/></options>)", 10.0},
    };
    for (const auto& [options, east] : cases) {
        const support::CapturedLog caseLog;
        const auto mapNode = load(R"(<map type="projected">)" + options + "</map>");
        EXPECT_THAT(caseLog.warnings(), ElementsAre(HasSubstr("equirectangular")));
        EXPECT_FALSE(mapNode->isGeocentric());
        const GeoPoint corner =
            GeoPoint(SpatialReference::wgs84(), east, east / 2).transform(mapNode->getMapSRS());
        EXPECT_NEAR(mapNode->getMap()->getProfile()->getExtent().xMax(), corner.x(), 1e-3);
        EXPECT_NEAR(mapNode->getMap()->getProfile()->getExtent().yMax(), corner.y(), 1e-3);
    }
}

TEST_F(MapFileTest, AMapThatIsAModelOfItselfStillLoads)
{
    folder.write("site/data/other.earth", R"(<map><model url="../map.earth"/></map>)");
    const auto mapNode = load(R"(<map><model url="./map.earth"/><model url="data/other.earth"/></map>)");
    ASSERT_TRUE(mapNode);
    EXPECT_EQ(mapNode->getModelLayerGroup()->getNumChildren(), 1u);
    EXPECT_THAT(log.text(), HasSubstr("model of itself"));
}
