#include "earth/effects/kml/KMLShape.h"

#include "earth/shading/VirtualProgram.h"

#include <osg/Depth>
#include <osg/LineWidth>
#include <osg/MatrixTransform>
#include <osg/TriangleFunctor>
#include <osgUtil/Tessellator>

#include <utility>

namespace osgEarth::Drivers {
namespace {

// How many pieces a shape on the ground is cut into at most, along its longer side.
constexpr double kPiecesOfLine = 512;
constexpr double kPiecesOfPolygon = 64;

// After the terrain and the models, and the outlines last.
constexpr int kFillRenderBin = 8;
constexpr int kLineRenderBin = 9;

// The terrain that is drawn strays from its data by more the farther away it is. A vertex that moves towards
// the eye in proportion to its distance stays on its pixel and comes out on top.
constexpr const char* kLiftShader = R"(#version 330
void oe_kml_lift(inout vec4 vertex)
{
    const float nearer = 0.994;
    bool isPerspective = gl_ProjectionMatrix[3][3] == 0.0;
    vertex.xyz *= isPerspective ? vec3(nearer) : vec3(1.0, 1.0, nearer);
})";

bool isOnEarth(const OGRPoint& point)
{
    return std::isfinite(point.getX() + point.getZ()) && std::abs(point.getY()) <= 90;
}

bool startsOnEarth(const OGRLineString& line)
{
    return !line.IsEmpty() && isOnEarth(*line.begin());
}

/// Makes the geometry of one shape. It works in a flat chart of about metres (scaled longitude and latitude
/// from the shape's first point, and altitude), in which a shape across the antimeridian is in one piece.
class ShapeBuilder
{
public:
    /// `lines` are all those that the shape is made of; the first starts on the earth.
    ShapeBuilder(const std::vector<const OGRLineString*>& lines, double pieces, const KMLItem& placemark,
                 Ground& ground)
        : _ground(ground), _mode(placemark.altitudeMode), _origin(lines[0]->getX(0), lines[0]->getY(0), 0)
    {
        osg::BoundingBox box;
        for (const OGRLineString* line : lines) {
            const osg::ref_ptr<osg::Vec3Array> points = chart(*line);
            for (const osg::Vec3f& point : *points)
                box.expandBy(point);
        }
        _spacing = std::max(std::max(box.xMax() - box.xMin(), box.yMax() - box.yMin()) / pieces,
                            Ground::kFinestSpacing);
        _worldOrigin = _ground.locateInWorld(_origin, _mode, _spacing).value_or(osg::Vec3d());
        _shape->setMatrix(osg::Matrix::translate(_worldOrigin));
    }

    void addLine(const OGRLineString& line, const KMLStyle& style)
    {
        if (style.lineWidth <= 0)
            return;
        const osg::ref_ptr<osg::Vec3Array> points = chart(line);
        for (std::size_t end = 1; end < points->size(); ++end)
            addSegment(points->at(end - 1), points->at(end));
        osg::StateSet& state = finishPart(GL_LINES, style.lineColor, kLineRenderBin);
        state.setAttribute(new osg::LineWidth(style.lineWidth));
    }

    void addFill(const OGRPolygon& polygon, const KMLStyle& style)
    {
        if (style.fillColor.a() <= 0)
            return;
        osg::TriangleFunctor<TriangleAdder> adder;
        adder.builder = this;
        tessellate(polygon)->accept(adder);
        finishPart(GL_TRIANGLES, style.fillColor, kFillRenderBin);
    }

    osg::ref_ptr<osg::Node> shape() const { return _shape; }

private:
    struct TriangleAdder
    {
        void operator()(const osg::Vec3f& a, const osg::Vec3f& b, const osg::Vec3f& c) const
        {
            builder->addTriangle(a, b, c);
        }

        ShapeBuilder* builder = nullptr;
    };

    osg::ref_ptr<osg::Vec3Array> chart(const OGRLineString& line) const
    {
        osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
        double east = 0;
        for (const OGRPoint& point : line) {
            if (!isOnEarth(point))
                continue;
            east += std::remainder(point.getX() - _origin.x() - east, 360.0);
            points->push_back(osg::Vec3d(east * Ground::kMetresPerDegree,
                                         (point.getY() - _origin.y()) * Ground::kMetresPerDegree,
                                         _mode == AltitudeMode::OnGround ? 0 : point.getZ()));
        }
        return points;
    }

    osg::ref_ptr<osg::Geometry> tessellate(const OGRPolygon& polygon) const
    {
        const osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
        osg::ref_ptr<osg::Geometry> rings = new osg::Geometry;
        rings->setVertexArray(corners);
        for (const OGRLinearRing* ring : polygon) {
            const osg::ref_ptr<osg::Vec3Array> points = chart(*ring);
            rings->addPrimitiveSet(
                new osg::DrawArrays(GL_POLYGON, int(corners->size()), int(points->size())));
            corners->insert(corners->end(), points->begin(), points->end());
        }
        osgUtil::Tessellator tessellator;
        tessellator.setTessellationType(osgUtil::Tessellator::TESS_TYPE_GEOMETRY);
        tessellator.retessellatePolygons(*rings);
        return rings;
    }

    /// A shape on the ground follows it piece by piece. One in the air is cut only to follow the earth's
    /// curve.
    bool isTooLong(const osg::Vec3f& edge) const
    {
        constexpr double kLongestInAir = 5000;
        const double longest = _mode == AltitudeMode::OnGround ? _spacing : std::max(_spacing, kLongestInAir);
        return std::hypot(edge.x(), edge.y()) > longest;
    }

    void addSegment(const osg::Vec3f& a, const osg::Vec3f& b)
    {
        if (!isTooLong(b - a))
            return addPrimitive({a, b});
        addSegment(a, (a + b) / 2);
        addSegment((a + b) / 2, b);
    }

    /// Halving the longest edge gives two neighbours the same points on the edge that they share.
    void addTriangle(const osg::Vec3f& a, const osg::Vec3f& b, const osg::Vec3f& c)
    {
        const auto length = [](const osg::Vec3f& edge) { return std::hypot(edge.x(), edge.y()); };
        if (length(b - a) < std::max(length(c - b), length(a - c)))
            return addTriangle(b, c, a);
        if (!isTooLong(b - a))
            return addPrimitive({a, b, c});
        addTriangle(a, (a + b) / 2, c);
        addTriangle((a + b) / 2, b, c);
    }

    void addPrimitive(std::initializer_list<osg::Vec3f> corners)
    {
        const std::size_t formerSize = _vertices->size();
        for (const osg::Vec3f& corner : corners) {
            const osg::Vec3d offset(corner.x() / Ground::kMetresPerDegree,
                                    corner.y() / Ground::kMetresPerDegree, corner.z());
            const std::optional<osg::Vec3d> world = _ground.locateInWorld(_origin + offset, _mode, _spacing);
            if (!world)
                return _vertices->resize(formerSize);
            _vertices->push_back(*world - _worldOrigin);
        }
    }

    /// Makes a drawable of the primitives added since the last one.
    osg::StateSet& finishPart(GLenum primitive, const osg::Vec4f& color, int renderBin)
    {
        auto* part = new osg::Geometry;
        _shape->addChild(part);
        part->setUseVertexBufferObjects(true);
        part->setColorArray(new osg::Vec4Array(1, &color), osg::Array::BIND_OVERALL);
        part->addPrimitiveSet(new osg::DrawArrays(primitive, 0, int(_vertices->size())));
        part->setVertexArray(std::exchange(_vertices, new osg::Vec3Array));

        osg::StateSet& state = *part->getOrCreateStateSet();
        state.setRenderBinDetails(renderBin, "DepthSortedBin");
        if (_mode == AltitudeMode::OnGround || color.a() < 1)
            state.setAttribute(new osg::Depth(osg::Depth::LEQUAL, 0, 1, /*writeMask=*/false));
        return state;
    }

    Ground& _ground;
    AltitudeMode _mode;
    osg::Vec3d _origin;
    double _spacing;
    osg::Vec3d _worldOrigin;
    osg::ref_ptr<osg::Vec3Array> _vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::MatrixTransform> _shape = new osg::MatrixTransform;
};

} // namespace

osg::ref_ptr<osg::StateSet> createShapeState()
{
    osg::ref_ptr<osg::StateSet> state = new osg::StateSet;
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    state->setMode(GL_CULL_FACE, osg::StateAttribute::OFF);
    state->setMode(GL_BLEND, osg::StateAttribute::ON);
    VirtualProgram::getOrCreate(state)->setFunction("oe_kml_lift", kLiftShader,
                                                    ShaderComp::LOCATION_VERTEX_VIEW);
    return state;
}

osg::ref_ptr<osg::Node> createLineShape(const OGRLineString& line, const KMLItem& placemark, Ground& ground)
{
    if (!startsOnEarth(line))
        return new osg::Node;
    ShapeBuilder builder({&line}, kPiecesOfLine, placemark, ground);
    builder.addLine(line, placemark.style);
    return builder.shape();
}

osg::ref_ptr<osg::Node> createPolygonShape(const OGRPolygon& polygon, const KMLItem& placemark,
                                           Ground& ground)
{
    if (!startsOnEarth(*polygon.getExteriorRing()))
        return new osg::Node;
    std::vector<const OGRLineString*> rings;
    for (const OGRLinearRing* ring : polygon)
        rings.push_back(ring);
    ShapeBuilder builder(rings, kPiecesOfPolygon, placemark, ground);
    builder.addFill(polygon, placemark.style);
    for (const OGRLineString* ring : rings)
        builder.addLine(*ring, placemark.style);
    return builder.shape();
}

} // namespace osgEarth::Drivers
