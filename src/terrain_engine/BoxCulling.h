#pragma once

#include <osg/BoundingBox>
#include <osg/Matrixd>
#include <osg/NodeVisitor>

namespace osgEarth::Drivers::KQTerrainEngine {

/// Whether a box, which the matrix places in a cull visitor's present frame, lies outside its frustum.
/// It answers as the visitor would below a transform, for a fraction of the cost of entering one.
/// False for any other visitor, and for an empty box.
bool isBoxCulled(osg::NodeVisitor& visitor, const osg::BoundingBox& box, const osg::Matrixd& matrix);

} // namespace osgEarth::Drivers::KQTerrainEngine
