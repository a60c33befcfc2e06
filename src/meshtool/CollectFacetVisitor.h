#pragma once

#include <osg/Matrixd>
#include <osg/NodeVisitor>
#include <osg/Vec3d>

#include <array>
#include <vector>

/// The corners of a triangle, in the order in which it is drawn.
using Facet = std::array<osg::Vec3d, 3>;

/// Gathers the triangles of a subgraph's Geodes, in the coordinates of the node where the visit starts.
/// A drawable that hangs directly under a group does not count. Made for one visit, on any thread that
/// leaves the subgraph alone meanwhile.
class CollectFacetVisitor : public osg::NodeVisitor
{
public:
    CollectFacetVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

    void apply(osg::Transform& transform) override;
    void apply(osg::Geode& geode) override;

    /// Whether a triangle was left out, for an index outside its array or a corner that is not finite.
    bool foundDamage() const { return _foundDamage; }

    std::vector<Facet> facets;

private:
    osg::Matrixd localToRoot() const;

    std::vector<osg::Matrixd> _matrices;
    bool _foundDamage = false;
};
