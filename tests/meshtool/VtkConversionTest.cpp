/*
 * Checks vtkOSGReader, which turns an OSG node into vtkPolyData, and vtkOSGWriter, which turns
 * vtkPolyData into an OSG geometry. Both are driven through VTK's pipeline, where Update() does
 * the work again only if the object or something it depends on has changed. Errors do not throw;
 * they arrive as events, which ErrorLog gathers, and as error codes.
 */
#include "meshtool/vtkOSGReader.h"
#include "meshtool/vtkOSGWriter.h"
#include "support/Meshes.h"

#include <gmock/gmock.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkErrorCode.h>
#include <vtkNew.h>
#include <vtkPointLocator.h>

#include <sstream>

using namespace support;
using namespace testing;

namespace {

/// Takes an object's error messages in place of VTK's output window.
struct ErrorLog
{
    // The object keeps the address of this log, so the log must stay where it is for as long as
    // errors can be raised.
    explicit ErrorLog(vtkObject& object) { object.AddObserver(vtkCommand::ErrorEvent, this, &ErrorLog::add); }

    void add(vtkObject*, unsigned long, void* message) { text += static_cast<const char*>(message); }

    std::string text;
};

std::string printed(vtkObject& object)
{
    std::ostringstream text;
    object.Print(text);
    return text.str();
}

/// A square of two triangles, and two more that are only a point.
osg::ref_ptr<osg::Node> squareAndSpeck()
{
    return geodeOf({meshOf([](double u, double v) { return osg::Vec3d(u, v, 0); }, 1, 1),
                    meshOf([](double, double) { return osg::Vec3d(1, 1, 0); }, 1, 1)});
}

TEST(vtkOSGReader, MergesCoincidentPointsUnlessToldNotTo)
{
    const osg::ref_ptr<osg::Node> model = squareAndSpeck();
    vtkNew<vtkOSGReader> reader;
    reader->SetGeometry(model);
    reader->Update();
    // The speck lies on the corner (1, 1, 0) of the square, so it adds no point, and its two
    // triangles collapse and are dropped.
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPoints(), 4);
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPolys(), 2);
    EXPECT_THAT(printed(*reader), HasSubstr("Geometry node is: (valid)\n  Merging: On\n  Locator: (none)\n"));

    reader->MergingOff();
    reader->Update();
    // Without merging, each of the 4 triangles keeps its own 3 corners, which makes 12 points.
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPoints(), 12);
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPolys(), 4);
}

TEST(vtkOSGReader, UsesTheGivenLocatorAndReadsAgainWhenThatChanges)
{
    const osg::ref_ptr<osg::Node> model = squareAndSpeck();
    vtkNew<vtkPointLocator> locator;
    vtkNew<vtkOSGReader> reader;
    reader->SetGeometry(model);
    reader->SetLocator(locator);
    reader->Update();
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPolys(), 2);

    // The diagonal of the square is about 1.41, so within a tolerance of 2 every corner falls
    // together with the first. Nothing is set on the reader itself; it has to notice the change of
    // its locator.
    locator->SetTolerance(2.0);
    reader->Update();
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPoints(), 1);
    EXPECT_EQ(reader->GetOutput()->GetNumberOfPolys(), 0);
}

TEST(vtkOSGReader, ReportsAMissingNode)
{
    vtkNew<vtkOSGReader> reader;
    ErrorLog errors(*reader);
    reader->Update();
    EXPECT_THAT(errors.text, HasSubstr("A Geometry node object must be specified."));
    EXPECT_EQ(reader->GetErrorCode(), vtkErrorCode::NoFileNameError);
}

/// A strip over a unit square at z = 0; a concave quad of area 2, and a polygon of two points, at z = 1.
vtkSmartPointer<vtkPolyData> stripAndPolygons()
{
    vtkNew<vtkPoints> points;
    for (const osg::Vec3d& point : std::vector<osg::Vec3d>{
             {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {2, 1, 1}, {4, 0, 1}, {2, 2, 1}})
        points->InsertNextPoint(point.ptr());
    vtkNew<vtkCellArray> strips;
    strips->InsertNextCell({0, 1, 2, 3});
    vtkNew<vtkCellArray> polygons;
    polygons->InsertNextCell({4, 5});
    polygons->InsertNextCell({4, 5, 6, 7});

    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(points);
    data->SetStrips(strips);
    data->SetPolys(polygons);
    return data;
}

TEST(vtkOSGWriter, TriangulatesStripsAndThenPolygons)
{
    vtkNew<vtkOSGWriter> writer;
    writer->SetInputData(stripAndPolygons());
    writer->Update();

    ASSERT_TRUE(writer->GetGeometry());
    std::vector<std::pair<double, double>> heightsAndSignedAreas;
    for (const auto& [a, b, c] : trianglesOf(*writer->GetGeometry()))
        heightsAndSignedAreas.emplace_back(a.z(), ((b - a) ^ (c - a)).z() / 2);
    // A fan from the first corner of the concave quad would give signed areas of -2 and 4; the
    // split along its short diagonal gives 1 and 1. Every second triangle of a strip has to be
    // turned round, or its area would be -0.5.
    EXPECT_THAT(heightsAndSignedAreas, ElementsAre(Pair(0, 0.5), Pair(0, 0.5), Pair(1, 1), Pair(1, 1)));
    EXPECT_EQ(writer->GetGeometry()->getVertexArray()->getNumElements(), 8U);
}

TEST(vtkOSGWriter, ReportsMissingDataAndKeepsItsLastGeometry)
{
    vtkNew<vtkOSGWriter> writer;
    ErrorLog errors(*writer);
    writer->SetInputData(stripAndPolygons());
    writer->Update();
    const osg::ref_ptr<osg::Geometry> first = writer->GetGeometry();

    // The pipeline takes its own reference, so the temporary vtkNew may go at the end of this
    // statement.
    writer->SetInputData(vtkNew<vtkPolyData>());
    writer->Update();
    EXPECT_THAT(errors.text, HasSubstr("No data to write!"));
    EXPECT_EQ(writer->GetErrorCode(), vtkErrorCode::UnknownError);
    EXPECT_EQ(writer->GetGeometry(), first);
    EXPECT_THAT(printed(*writer), HasSubstr("Out put node: (valid)\n  Input: 0x"));
}

} // namespace
