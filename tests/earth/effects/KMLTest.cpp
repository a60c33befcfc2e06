/*
 * Writes small KML documents to a temporary folder, loads them against a map whose ground height
 * is a known formula, and checks the resulting node tree, vertex positions or rendered pixels. The
 * free functions build KML text and look into the results; the fixture holds the map, the options
 * and the camera. Options are read from the fixture at each load, so a test sets them first. Pixel
 * counts rest on the fixed camera of pictureOf(), where a pixel is about 20 m.
 */
#include "earth/effects/kml/KML.h"

#include "earth/effects/kml/AnnotationData.h"
#include "earth/terrain/MapNode.h"
#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/OffscreenViewer.h"
#include "support/ScriptedSource.h"

#include <cpl_vsi.h>
#include <gmock/gmock.h>
#include <osg/Geometry>
#include <osg/Transform>
#include <osgDB/WriteFile>

using namespace osgEarth;
using Annotation::AnnotationData;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The document itself becomes a node named "Site", so the paths given to childAt() start with 0
// for it.
std::string document(const std::string& content)
{
    return "<kml xmlns='http://www.opengis.net/kml/2.2'><Document><name>Site</name>" + content +
           "</Document></kml>";
}

// The extra elements go ahead of the geometry, inside the placemark.
std::string point(const std::string& coordinates, const std::string& more = {})
{
    return "<Placemark>" + more + "<Point><coordinates>" + coordinates + "</coordinates></Point></Placemark>";
}

std::string iconStyle(const std::string& content)
{
    return "<Style><IconStyle>" + content + "</IconStyle></Style>";
}

// Follows child indices down from the node: {0, 1, 0} is the first child of the second child of
// the first. Each node passed through must be a group with enough children, as nothing is checked
// on the way.
osg::Node& childAt(osg::Node& node, std::initializer_list<unsigned> path)
{
    osg::Node* child = &node;
    for (const unsigned index : path)
        child = child->asGroup()->getChild(index);
    return *child;
}

// Expects user data on the node; data of another type throws std::bad_cast, which fails the test.
const AnnotationData& annotationOf(const osg::Node& node)
{
    return dynamic_cast<const AnnotationData&>(*node.getUserData());
}

// The distance is taken over all four channels, so 0.05 allows about 13 of 255 steps in a single
// one. Blended edge pixels therefore drop out of the count.
int countPixels(const osg::Image& picture, const osg::Vec3f& color)
{
    int count = 0;
    for (int t = 0; t < picture.t(); ++t)
        for (int s = 0; s < picture.s(); ++s)
            count += (picture.getColor(s, t) - osg::Vec4f(color, 1)).length() < 0.05f;
    return count;
}

/// Longitudes, latitudes and heights.
struct VertexCollector : osg::NodeVisitor
{
    VertexCollector() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

    using osg::NodeVisitor::apply;
    void apply(osg::Geometry& geometry) override
    {
        // Vertices are floats relative to their transforms. They are widened to double before the
        // matrix is applied, since a float near the Earth's radius moves in steps of half a metre.
        const osg::Matrixd toWorld = osg::computeLocalToWorld(getNodePath());
        for (const osg::Vec3f& vertex : dynamic_cast<const osg::Vec3Array&>(*geometry.getVertexArray()))
            SpatialReference::wgs84()->transformFromWorld(osg::Vec3d(vertex) * toWorld,
                                                          places.emplace_back());
    }

    std::vector<osg::Vec3d> places;
};

const osg::Vec3f kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1);

class KML : public testing::Test
{
protected:
    // Ranges from 200 to 400 m and repeats about every 0.031 degrees of longitude. At longitude 0
    // it gives 300 + 100 = 400 m.
    static float groundAt(double longitude, double /*latitude*/)
    {
        return float(300 + 100 * std::cos(longitude * 200));
    }

    KML()
    {
        const osg::ref_ptr<support::ScriptedSource> source = new support::ScriptedSource;
        source->height = groundAt;
        // The layer is in the map before any test loads a document, so heights can be taken from
        // it.
        mapNode->getMap()->addElevationLayer(source->createElevationLayer());
    }

    // Each call overwrites site.kml, so a test can load several documents in turn.
    osg::ref_ptr<osg::Node> load(const std::string& content)
    {
        return Drivers::loadKML(folder.write("site.kml", document(content)), *mapNode, options);
    }

    /// From 10 km above longitude 0, latitude 0, where a pixel is about 20 m.
    static osg::ref_ptr<osg::Image> pictureOf(osg::Node* node)
    {
        // The camera looks down the x axis with the pole up, which puts north at the top and east
        // on the right.
        support::OffscreenViewer viewer;
        viewer.setSceneData(node);
        viewer.getCamera()->setViewMatrixAsLookAt({osg::WGS_84_RADIUS_EQUATOR + 10000, 0, 0}, {},
                                                  osg::Z_AXIS);
        return viewer.picture();
    }

    support::TempFolder folder;
    osg::ref_ptr<MapNode> mapNode = new MapNode;
    Drivers::KMLOptions options;
};

TEST_F(KML, KeepsFoldersNamesVisibilityAndViewpoints)
{
    const auto root =
        load("<Folder><name>Outer</name><Folder><name>内</name><visibility>0</visibility>" +
             point("0,0", "<name>Gate</name><LookAt><longitude>0</longitude><latitude>2</latitude>"
                          "<heading>30</heading><tilt>60</tilt><range>900</range></LookAt>") +
             "</Folder><Placemark><name>No geometry</name></Placemark></Folder>" + point("1,1"));
    ASSERT_TRUE(root);
    EXPECT_EQ(annotationOf(childAt(*root, {0})).getName(), "Site");
    EXPECT_EQ(annotationOf(childAt(*root, {0, 0, 0})).getName(), "内");
    // A hidden folder stays in the tree, with a node mask of 0, so that it can be shown later.
    EXPECT_EQ(childAt(*root, {0, 0, 0}).getNodeMask(), 0u);
    // The placemark without geometry still takes a place in the tree, next to the inner folder.
    EXPECT_FALSE(annotationOf(childAt(*root, {0, 0, 1})).getViewpoint());
    EXPECT_STREQ(childAt(*root, {0, 1, 0}).className(), "LabelNode");

    const Viewpoint viewpoint = annotationOf(childAt(*root, {0, 0, 0, 0})).getViewpoint().value();
    EXPECT_EQ(viewpoint.focalPoint()->y(), 2);
    // The LookAt gives no altitude, so the focal point sits on the ground, 400 m high at longitude
    // 0.
    EXPECT_NEAR(viewpoint.focalPoint()->z(), 400, 0.1);
    EXPECT_EQ(viewpoint.heading()->as(Units::DEGREES), 30);
    // KML measures tilt from straight down and the viewpoint measures pitch from the horizon: 60 -
    // 90 = -30.
    EXPECT_EQ(viewpoint.pitch()->as(Units::DEGREES), -30);
    EXPECT_EQ(viewpoint.range()->as(Units::METERS), 900);
}

TEST_F(KML, HeightsFollowTheAltitudeModeAlsoAcrossTheAntimeridian)
{
    // The expected height is shareOfGround * ground + altitude. Clamping ignores the 50 in the
    // coordinates, the relative mode adds it to the ground, and the absolute mode ignores the
    // ground.
    const struct
    {
        const char* mode;
        double shareOfGround;
        double altitude;
    } cases[] = {{"clampToGround", 1, 0}, {"relativeToGround", 1, 50}, {"absolute", 0, 50}};
    for (const auto& [mode, shareOfGround, altitude] : cases) {
        SCOPED_TRACE(mode);
        VertexCollector vertices;
        load(std::string("<Placemark><LineString><altitudeMode>") + mode +
             "</altitudeMode><coordinates>179.98,0,50 -179.98,0,50</coordinates></LineString></Placemark>")
            ->accept(vertices);
        // Altitude 0 picks out the clamped case. That line is about 4.5 km long over waving
        // ground, so it needs many points to follow it; the others must have at least their two
        // ends.
        EXPECT_GE(vertices.places.size(), altitude == 0 ? 100u : 2u);
        for (const osg::Vec3d& place : vertices.places) {
            // The line spans 0.04 degrees across the antimeridian. Points interpolated the long
            // way round would have small longitudes.
            ASSERT_GT(std::abs(place.x()), 179.97);
            ASSERT_NEAR(place.z(), shareOfGround * groundAt(place.x(), 0) + altitude, 0.5);
        }
    }
}

TEST_F(KML, DrawsAPolygonWithItsHoleInASharedStyle)
{
    // A closed square from -r to r in degrees, with the first corner repeated at the end. The sign
    // is put on as text, so r must be written without one.
    const auto ring = [](const std::string& r) {
        return "<LinearRing><coordinates>-" + r + ",-" + r + " " + r + ",-" + r + " " + r + "," + r + " -" +
               r + "," + r + " -" + r + ",-" + r + "</coordinates></LinearRing>";
    };
    // The placemark reaches its style through the StyleMap, which stands outside its folder. KML
    // orders colours as alpha, blue, green, red, so ffff0000 is an opaque blue outline and
    // ff00ff00 a green fill.
    const auto plot = [&](const std::string& fill) {
        return pictureOf(
            load("<Style id='plot'><LineStyle><color>ffff0000</color><width>3</width></LineStyle>"
                 "<PolyStyle><color>ff00ff00</color><fill>" +
                 fill +
                 "</fill></PolyStyle></Style>"
                 "<StyleMap id='pair'><Pair><key>normal</key><styleUrl>#plot</styleUrl></Pair></StyleMap>"
                 "<Folder><Placemark><styleUrl>#pair</styleUrl><Polygon><outerBoundaryIs>" +
                 ring("0.02") + "</outerBoundaryIs><innerBoundaryIs>" + ring("0.01") +
                 "</innerBoundaryIs></Polygon></Placemark></Folder>"));
    };
    const auto picture = plot("1");
    support::keepPicture(*picture, "kml-polygon");

    // The outer ring is 4.44 km across, or 219 pixels; the outlines cover 1.5 pixels of each edge of the
    // fill.
    EXPECT_NEAR(countPixels(*picture, kGreen), 216 * 216 - 112 * 112, 1000);
    // Outlines 3 pixels wide run along four sides of both rings, 219 and 109 pixels long: 3 * 4 *
    // 328 = 3936.
    EXPECT_NEAR(countPixels(*picture, kBlue), 3 * 4 * (219 + 109), 300);
    // With the fill turned off, no green may remain.
    EXPECT_EQ(countPixels(*plot("0"), kGreen), 0);
}

TEST_F(KML, HidesLabelsThatOverlapOrLieBehindTheEarth)
{
    const auto marker = [](const char* coordinates, const std::string& color) {
        return point(coordinates, "<name>Pump house</name>" + iconStyle("<color>" + color + "</color>"));
    };
    // At 0.004 degrees, or some 22 pixels, the green label overlaps the first red one. The second
    // red one is about 55 pixels north and clear of both, and the blue one is on the far side of
    // the Earth.
    const std::string content = marker("0,0", "ff0000ff") + marker("0.004,0", "ff00ff00") +
                                marker("0,0.01", "ff0000ff") + marker("180,-20", "ffff0000");
    const auto cluttered = pictureOf(load(content));
    EXPECT_GT(countPixels(*cluttered, kGreen), 0);
    // The Earth hides the blue label even without decluttering.
    EXPECT_EQ(countPixels(*cluttered, kBlue), 0);

    options.declutter = true;
    const auto tidy = pictureOf(load(content));
    support::keepPicture(*tidy, "kml-labels");
    EXPECT_EQ(countPixels(*tidy, kGreen), 0);
    // Equal counts show that both red labels stay whole while the green one between them goes.
    EXPECT_EQ(countPixels(*tidy, kRed), countPixels(*cluttered, kRed));
    EXPECT_GT(countPixels(*tidy, kRed), 2 * 40);
}

TEST_F(KML, ReadsAnArchiveWithItsIconsAndFallsBackToTheDefaultIcon)
{
    // A single pixel is enough, because the icon is scaled to its size on screen. Returns the path
    // of the file.
    const auto writeIcon = [&](const std::string& name, const osg::Vec3f& color) {
        const osg::ref_ptr<osg::Image> icon = new osg::Image;
        icon->allocateImage(1, 1, 1, GL_RGB, GL_UNSIGNED_BYTE);
        icon->setColor(osg::Vec4f(color, 1), 0);
        osgDB::writeImageFile(*icon, folder.file(name));
        return folder.file(name);
    };
    const auto addToArchive = [&](const std::string& name, const std::string& bytes) {
        // GDAL's /vsizip/ prefix lets an entry be written straight into the archive, which is
        // created if need be. Each entry must be closed before the next is opened.
        VSILFILE* file = VSIFOpenL(("/vsizip/" + folder.file("site.kmz/") + name).c_str(), "wb");
        VSIFWriteL(bytes.data(), 1, bytes.size(), file);
        VSIFCloseL(file);
    };
    // On disk the icon lies directly in the folder, without "files/", so the link in the document
    // resolves only inside the archive.
    addToArchive("files/own.png", support::readFile(writeIcon("own.png", kGreen)));
    addToArchive(
        "doc.kml",
        document(point("0,0", iconStyle("<scale>0.5</scale><Icon><href>files/own.png</href></Icon>")) +
                 point("0,0.01", iconStyle("<Icon><href>lost.png</href></Icon>"))));
    options.defaultIconSymbol = new Symbology::IconSymbol;
    options.defaultIconSymbol->url() = writeIcon("default.png", kBlue);

    const auto picture = pictureOf(Drivers::loadKML(folder.file("site.kmz"), *mapNode, options));
    // A scale of 1 draws an icon 32 pixels wide, so 0.5 gives 16. The second point names an icon
    // that does not exist and gets the default one at full size.
    EXPECT_EQ(countPixels(*picture, kGreen), 16 * 16);
    EXPECT_EQ(countPixels(*picture, kBlue), 32 * 32);
}

TEST_F(KML, AnUnreadableFileGivesOneWarningWithTheReason)
{
    const std::pair<std::string, const char*> cases[] = {
        {folder.file("missing.kml"), "no such file"},
        {folder.write("broken.kmz", "not an archive"), "no KML document"},
        {folder.write("cut.kml", "<kml><Document>"), "at byte"},
        {folder.write("page.kml", "<html/>"), "no <kml>"},
    };
    for (const auto& [file, reason] : cases) {
        const support::CapturedLog log;
        EXPECT_FALSE(Drivers::loadKML(file, *mapNode, options));
        // A single matcher in ElementsAre demands exactly one warning, and it must name both the
        // file and the reason.
        EXPECT_THAT(log.warnings(), ElementsAre(AllOf(HasSubstr(file), HasSubstr(reason))));
    }
}

TEST_F(KML, DegenerateGeometryIsHarmless)
{
    // Covers a latitude beyond the pole, NaN, infinity, empty coordinates, a polygon without
    // rings, a line of one point and a value too large to be a latitude.
    const auto root =
        load(point("0,95") + point("nan,nan") + point("") +
             "<Placemark><MultiGeometry><Polygon/><LineString><coordinates>0,0</coordinates></LineString>"
             "<LineString><coordinates>0,0 0,1e30 inf,nan</coordinates></LineString>"
             "<Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,inf nan,1 0,0</coordinates>"
             "</LinearRing></outerBoundaryIs></Polygon></MultiGeometry></Placemark>");
    ASSERT_TRUE(root);
    // Drawing is part of the check, since bad vertices may do nothing until bounds and culling
    // meet them.
    pictureOf(root);
}

} // namespace
