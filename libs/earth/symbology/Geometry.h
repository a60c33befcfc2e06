#pragma once

#include <osg/Array>

#include <vector>

namespace osgEarth::Symbology {

class Polygon;

/// A shape as a list of points, in whatever coordinates its user chooses. A closed one repeats no point.
class Geometry : public osg::Referenced, public std::vector<osg::Vec3d>
{
public:
    using Points = std::vector<osg::Vec3d>;

    enum Type
    {
        TYPE_RING = 3,
        TYPE_POLYGON = 4,
        TYPE_MULTI = 5
    };

    virtual Type getType() const = 0;

    /// The area that this shares with the window in x and y, as a polygon or several, counter-clockwise.
    /// The points of both that lie on its outline are kept. Null when they share no area. Any thread.
    osg::ref_ptr<Geometry> crop(const Polygon* window) const;

    /// What is left of triangles once this area is cut out of them in x and y, as triangles again. Each has
    /// three corners in the list, counter-clockwise. Any thread.
    Points cutOutOf(const Points& triangles) const;

protected:
    explicit Geometry(Points points = {}) : Points(std::move(points)) {}
    ~Geometry() override = default;
};

/// A closed line.
class Ring : public Geometry
{
public:
    explicit Ring(Points points = {}) : Geometry(std::move(points)) {}

    Type getType() const override { return TYPE_RING; }
};

/// The area inside a closed line, less its holes.
class Polygon : public Ring
{
public:
    using Ring::Ring;

    Type getType() const override { return TYPE_POLYGON; }

    const std::vector<osg::ref_ptr<Ring>>& getHoles() const { return _holes; }
    void addHole(Ring* hole) { _holes.emplace_back(hole); }

private:
    std::vector<osg::ref_ptr<Ring>> _holes;
};

/// Several geometries taken as one. It has no points of its own.
class MultiGeometry : public Geometry
{
public:
    using Components = std::vector<osg::ref_ptr<Geometry>>;

    explicit MultiGeometry(Components components) : _components(std::move(components)) {}

    Type getType() const override { return TYPE_MULTI; }

    const Components& getComponents() const { return _components; }

private:
    Components _components;
};

/// Walks the parts of a geometry that have points of their own. The geometry, which may be null, has to
/// outlive it.
class GeometryIterator
{
public:
    explicit GeometryIterator(const Geometry* geometry, bool visitHoles = true);

    bool hasMore() const { return _next < _parts.size(); }
    const Geometry* next() { return _parts[_next++]; }

private:
    void collect(const Geometry& geometry, bool visitHoles);

    std::vector<const Geometry*> _parts;
    std::size_t _next = 0;
};

} // namespace osgEarth::Symbology
