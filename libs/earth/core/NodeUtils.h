#pragma once

#include <osg/NodeVisitor>

namespace osgEarth {

/// Sets the data variance of every node and drawable, hidden ones too.
class SetDataVarianceVisitor : public osg::NodeVisitor
{
public:
    explicit SetDataVarianceVisitor(osg::Object::DataVariance variance);

    using osg::NodeVisitor::apply;
    void apply(osg::Node& node) override;

private:
    osg::Object::DataVariance _variance;
};

/// Warns of each geometry that would make OpenGL read outside its arrays.
class GeometryValidator : public osg::NodeVisitor
{
public:
    GeometryValidator();

    using osg::NodeVisitor::apply;
    void apply(osg::Geometry& geometry) override;
};

namespace Culling {

inline osgUtil::CullVisitor* asCullVisitor(osg::NodeVisitor& visitor)
{
    return visitor.asCullVisitor();
}

} // namespace Culling
} // namespace osgEarth
