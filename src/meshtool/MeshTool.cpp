/*
 * Gives both simplifiers the same frame: an unfit ratio is turned away first, the library's work
 * runs inside a try block, and its geometry is wrapped in a group. A standard exception becomes a
 * warning and a null result.
 */
#include "meshtool/MeshTool.h"

#include "meshtool/VcgSimplification.h"
#include "meshtool/VtkSimplification.h"

#include <osg/Geode>
#include <osg/Notify>

#include <cmath>

namespace MeshTool {
namespace {

// A null geometry leaves the Geode empty. SimplifyVTK relies on that for a subgraph without
// triangles, whereas SimplifyVCG tests for null before it comes here.
osg::ref_ptr<osg::Node> groupHolding(osg::Geometry* geometry)
{
    const osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    if (geometry)
        geode->addDrawable(geometry);
    const osg::ref_ptr<osg::Group> group = new osg::Group;
    group->addChild(geode);
    return group;
}

/// A large model can exhaust the memory, which must not end the host.
osg::ref_ptr<osg::Node> nullWithWarning(const std::exception& error)
{
    OSG_WARN << "Cannot simplify the model: " << error.what() << std::endl;
    return nullptr;
}

} // namespace

osg::ref_ptr<osg::Node> SimplifyVCG(osg::Node* node, double ratio, ISimplifyCallback* callback)
{
    // No face count follows from it.
    if (std::isnan(ratio))
        return nullptr;
    try {
        const osg::ref_ptr<osg::Geometry> geometry = CollapseWithVcg(node, ratio, callback);
        return geometry ? groupHolding(geometry) : nullptr;
    } catch (const std::exception& error) {
        return nullWithWarning(error);
    }
}

osg::ref_ptr<osg::Node> SimplifyVTK(osg::Node* node, double ratio, ISimplifyCallback* callback)
{
    // The test for NaN stands by itself because both comparisons are false for it.
    if (std::isnan(ratio) || ratio < 0.0 || ratio > 1.0)
        return nullptr;
    try {
        return groupHolding(DecimateWithVtk(node, ratio, callback));
    } catch (const std::exception& error) {
        return nullWithWarning(error);
    }
}

} // namespace MeshTool
