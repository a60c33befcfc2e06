/*
 * Draws a map made of sample rasters, coarse ones of the world and finer ones of a ridge, and
 * compares the result with the same files read directly through GDAL. SampleMap::open has to run
 * first in each test, since it creates the viewer that the other methods use. Defects that no
 * raster can show are counted instead: background pixels for holes, and surfaces met behind the
 * visible ground for needless drawing.
 */
#include "support/Files.h"
#include "terrain_engine/TestMap.h"

#include <gdal_priv.h>
#include <osgUtil/LineSegmentIntersector>
#include <osgUtil/SceneView>

using namespace testmap;

namespace {

const osg::Vec3d kRidge(-84.25, 36.59, 552);
// Magenta, so that a hole stands out from the imagery. Its channels are 0 or 1, which survive
// 8-bit storage exactly and allow a comparison with ==.
const osg::Vec4 kBackground(1, 0, 1, 1);

/// A sample raster, read straight through GDAL.
class Raster
{
public:
    explicit Raster(const std::string& name)
    {
        GDALAllRegister();
        _dataset.reset(GDALDataset::Open(support::builtFile("data/" + name).c_str()));
        _dataset->GetGeoTransform(_transform);
    }

    /// The centre of the cell that holds a place, and the cell's value as its z.
    osg::Vec3d cellAt(double x, double y, int band = 1) const
    {
        // The transform holds the raster's corner and cell sizes, without rotation. The row size
        // is negative in a raster with north up, so rows count southwards. With a corner at -180
        // and cells of 0.5, x = 13 gives column 386, whose centre is 13.25.
        const int column = int((x - _transform[0]) / _transform[1]),
                  row = int((y - _transform[3]) / _transform[5]);
        double value = 0.0;
        EXPECT_EQ(_dataset->GetRasterBand(band)->RasterIO(GF_Read, column, row, 1, 1, &value, 1, 1,
                                                          GDT_Float64, 0, 0),
                  CE_None);
        return {_transform[0] + (column + 0.5) * _transform[1], _transform[3] + (row + 0.5) * _transform[5],
                value};
    }

private:
    GDALDatasetUniquePtr _dataset;
    double _transform[6] = {};
};

/// The drawn tiles' surfaces, each under the transform that places it in the world.
osg::ref_ptr<osg::Group> drawnTerrain(MapViewer& viewer)
{
    // Culls the terrain once more with the viewer's own matrices, because the result lists exactly
    // the surfaces that would be drawn, each with its matrix.
    const osg::ref_ptr<osgUtil::SceneView> culler = new osgUtil::SceneView;
    culler->setDefaults();
    culler->setFrameStamp(viewer.getFrameStamp());
    culler->setViewport(viewer.getCamera()->getViewport());
    culler->setProjectionMatrix(viewer.getCamera()->getProjectionMatrix());
    culler->setViewMatrix(viewer.getCamera()->getViewMatrix());
    culler->setSceneData(viewer.mapNode().getTerrainEngine());
    culler->cull();

    const osg::ref_ptr<osg::Group> drawn = new osg::Group;
    // A leaf's matrix leads from the model to the eye. Multiplying by the inverse view matrix
    // takes the camera out again and leaves the place in the world.
    const osg::Matrixd fromView = viewer.getCamera()->getInverseViewMatrix();
    const std::function<void(const osgUtil::StateGraph&)> collect = [&](const osgUtil::StateGraph& graph) {
        for (const osg::ref_ptr<osgUtil::RenderLeaf>& leaf : graph._leaves) {
            const osg::ref_ptr<osg::MatrixTransform> placed =
                new osg::MatrixTransform(*leaf->_modelview * fromView);
            placed->addChild(const_cast<osg::Drawable*>(leaf->getDrawable()));
            drawn->addChild(placed);
        }
        // Leaves hang at any depth of the state graph, so the children have to be searched as
        // well.
        for (const auto& [stateSet, child] : graph._children)
            collect(*child);
    };
    collect(*culler->getStateGraph());
    return drawn;
}

/// How many layers of the drawn terrain a ray through the view meets below the ground that it sees, on
/// average: each is drawn and hidden again.
double hiddenLayersPerRay(MapViewer& viewer)
{
    // A ray that goes on through the globe also meets the ground on its far side. Hits this far
    // behind the first are not counted.
    constexpr double kBelowMetres = 100e3;
    const osg::ref_ptr<osg::Group> drawn = drawnTerrain(viewer);
    const osg::Camera& camera = *viewer.getCamera();
    // Leads from window coordinates back to the world. Depth 0 is the near plane and depth 1 the
    // far plane, which gives the two ends of each ray.
    const osg::Matrixd fromWindow = osg::Matrixd::inverse(
        camera.getViewMatrix() * camera.getProjectionMatrix() * camera.getViewport()->computeWindowMatrix());
    int rays = 0, hidden = 0;
    // One ray in the middle of every 20 by 20 pixels: 16 * 12 = 192 rays in a view of 320 by 240.
    for (double x = 10; x < camera.getViewport()->width(); x += 20) {
        for (double y = 10; y < camera.getViewport()->height(); y += 20) {
            const osg::ref_ptr intersector = new osgUtil::LineSegmentIntersector(
                osg::Vec3d(x, y, 0) * fromWindow, osg::Vec3d(x, y, 1) * fromWindow);
            osgUtil::IntersectionVisitor visitor(intersector);
            drawn->accept(visitor);
            const auto& hits = intersector->getIntersections();
            if (hits.empty())
                continue;
            ++rays;
            // Hits are sorted along the ray, so the first is the ground in sight. The 0.01 m below
            // leaves out that hit itself and any that coincide with it.
            const osg::Vec3d seen = hits.begin()->getWorldIntersectPoint();
            for (const auto& hit : hits) {
                const double below = (hit.getWorldIntersectPoint() - seen).length();
                hidden += below > 0.01 && below < kBelowMetres;
            }
        }
    }
    return double(hidden) / rays;
}

struct SampleMap : testing::Test
{
    void open(const Keys& terrainKeys = {})
    {
        const auto file = [](const char* name) {
            return optionsOf({{"driver", "gdal"}, {"url", support::builtFile("data/") + name}});
        };
        const osg::ref_ptr<Map> map = new Map;
        // Later layers lie on top, so the ridge's finer rasters cover the world's where both have
        // data.
        map->addImageLayer(new ImageLayer(file("world.tif")));
        map->addImageLayer(new ImageLayer(file("ridge-imagery.tif")));
        map->addElevationLayer(new ElevationLayer(file("relief.tif")));
        map->addElevationLayer(new ElevationLayer(file("ridge.tif")));
        // Replaces the viewer of an earlier call, so a test can open the map again with other
        // options.
        viewer.emplace(nodeOf(map, terrainKeys), 320, 240);
        viewer->getCamera()->setClearColor(kBackground);
    }

    int countBackgroundPixels(const std::string& pictureName)
    {
        const osg::ref_ptr<osg::Image> picture = viewer->picture();
        support::keepPicture(*picture, pictureName);
        int count = 0;
        for (int t = 0; t < picture->t(); ++t)
            for (int s = 0; s < picture->s(); ++s)
                count += picture->getColor(s, t) == kBackground;
        return count;
    }

    void expectColourOf(const Raster& raster, const osg::Vec3d& point, double tolerance)
    {
        const osg::Vec4ub shown = viewer->colorAt(point);
        // GDAL counts bands from 1, colour channels start at 0. The tolerance is in steps of 0 to
        // 255.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(shown[channel], raster.cellAt(point.x(), point.y(), channel + 1).z(), tolerance)
                << point.x() << ", " << point.y();
    }

    std::optional<MapViewer> viewer;
};

TEST_F(SampleMap, ShowsImageryInItsPlaceFromOrbit)
{
    open();
    viewer->lookAt({10, 20, 0}, 2.4e7);
    support::keepPicture(*viewer->picture(), "orbit");
    const Raster world("world.tif");
    // Far apart and different in colour, on both sides of the equator and the prime meridian, so a
    // shifted or mirrored image would show.
    for (const osg::Vec3d& saharaAtlanticAndCongo : {osg::Vec3d(13, 18, 0), {-30, 20, 0}, {22, -1, 0}})
        expectColourOf(world, saharaAtlanticAndCongo, 30);
}

TEST_F(SampleMap, MatchesTheRidgesHeightsAndImagery)
{
    open();
    viewer->lookAt(kRidge, 3000);
    const Raster heights("ridge.tif"), imagery("ridge-imagery.tif");
    for (const double east : {-0.005, 0.0, 0.005}) {
        for (const double north : {-0.005, 0.0, 0.005}) {
            // Takes the centre of the cell, the place for which its value holds, instead of
            // comparing at an arbitrary point inside it.
            const osg::Vec3d cell = heights.cellAt(kRidge.x() + east, kRidge.y() + north);
            EXPECT_NEAR(*viewer->terrainHeightAt(cell.x(), cell.y()), cell.z(), 8.0);
            expectColourOf(imagery, cell, 20);
        }
    }
}

TEST_F(SampleMap, SkirtsCloseTheCracksBetweenLevels)
{
    const auto cracksWith = [&](const std::string& skirtRatio) {
        // The small range factor brings coarser tiles close to the camera, so that different
        // levels meet in view.
        open({{"skirt_ratio", skirtRatio}, {"min_tile_range_factor", "3"}});
        viewer->lookAt(kRidge, 5000, -20, 30);
        return countBackgroundPixels("ridge-skirts-" + skirtRatio);
    };
    // The counterpart without skirts proves that this view has cracks at all. Without it, the zero
    // below would mean little.
    EXPECT_GT(cracksWith("0"), 0);
    EXPECT_EQ(cracksWith("0.05"), 0);
}

TEST_F(SampleMap, HidesNoPileOfSkirtsUnderThePoles)
{
    // At a pole, hundreds of tiles meet, and with them their skirts: each ray would pass through as many.
    open();
    // Santiago is an ordinary place that shows the limit to be fair away from the poles too.
    for (const auto& [name, point] : {std::pair("santiago", osg::Vec3d(-70.65, -33.45, 0)),
                                      {"north-pole", {30, 89.999, 0}},
                                      {"south-pole", {0, -90, 0}}}) {
        viewer->lookAt(point, 5000, -45);
        support::keepPicture(*viewer->picture(), "skirts-" + std::string(name));
        EXPECT_LT(hiddenLayersPerRay(*viewer), 4.0) << name;
    }
}

TEST_F(SampleMap, LacksNothingAtThePolesOrTheAntimeridian)
{
    open({{"max_lod", "4"}});
    for (const auto& [name, point] : {std::pair("north-pole", osg::Vec3d(0, 90, 0)),
                                      {"south-pole", {0, -90, 0}},
                                      {"antimeridian", {180, 66, 0}}}) {
        viewer->lookAt(point, 4e6);
        // From this range the globe fills the picture, so even a single background pixel is a
        // hole.
        EXPECT_EQ(countBackgroundPixels(name), 0) << name;
    }
}

} // namespace
