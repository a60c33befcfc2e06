#pragma once

#include <osg/Geode>
#include <osg/Geometry>

#include <array>
#include <map>
#include <vector>

/// One element of the plant, put together from simple solids. Metres, z up, from the element's own place.
class Equipment
{
public:
    using Colour = osg::Vec3;
    /// Radius and height, from the bottom up, with the solid on the side of the axis.
    using Profile = std::vector<osg::Vec2>;

    Equipment(const std::string& name, float east, float north);

    void box(const Colour& colour, const osg::Vec3& low, const osg::Vec3& high);
    /// A box whose top has shrunk to a ridge along x.
    void roof(const Colour& colour, const osg::Vec3& low, const osg::Vec3& high);
    /// A profile turned about the vertical; smooth, but for its sharp corners.
    void lathe(const Colour& colour, const Profile& profile, const osg::Matrix& placement = {});
    /// A round bar along a line with corners.
    void pipe(const Colour& colour, float radius, const std::vector<osg::Vec3>& points);

    osg::ref_ptr<osg::Node> node() const { return _geode; }

private:
    struct Corner
    {
        osg::Vec3 position;
        osg::Vec3 normal;
    };

    void hexahedron(const Colour& colour, const osg::Vec3& low, const osg::Vec3& high, float topInset);
    /// Counter-clockwise as seen from outside.
    void quad(const Colour& colour, const std::array<Corner, 4>& corners);
    osg::Geometry& geometryOf(const Colour& colour);

    const osg::Vec3 _place;
    const osg::ref_ptr<osg::Geode> _geode = new osg::Geode;
    std::map<Colour, osg::ref_ptr<osg::Geometry>> _geometries;
};

/// A part of a circle's outline as a profile; the angles are degrees above the horizontal.
Equipment::Profile arc(float radius, float centreHeight, float fromDegrees, float toDegrees);
