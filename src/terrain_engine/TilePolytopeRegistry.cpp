/*
 * Keeps one modifier with a revision that rises on each set(), and hides or shows the geometry of
 * the tiles it meets. Both apply calls copy the rule under the lock, judge the tile outside it and
 * stamp the tile with the revision. applyToTile() compares that stamp to skip a tile already
 * judged by the current rule.
 */
#include "terrain_engine/TilePolytopeRegistry.h"

#include "terrain_engine/TileNode.h"

#include <osg/Geode>

namespace osgEarth::Drivers::KQTerrainEngine {
namespace {

class ElevationModifyVisitor : public osg::NodeVisitor
{
public:
    explicit ElevationModifyVisitor(bool hide) : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN), _hide(hide) {}

    using osg::NodeVisitor::apply;
    void apply(osg::Geode& geode) override
    {
        // Works on the drawables from their geode: a visitor passes over nodes whose mask is 0, so
        // it would never reach a hidden drawable to show it again.
        for (unsigned i = 0; i < geode.getNumDrawables(); ++i)
            if (osg::Drawable* drawable = geode.getDrawable(i); drawable && drawable->asGeometry())
                drawable->setNodeMask(_hide ? 0u : ~0u);
    }

private:
    bool _hide;
};

void setHidden(TileNode& tile, bool hide)
{
    ElevationModifyVisitor visitor(hide);
    tile.accept(visitor);
}

} // namespace

void TilePolytopeRegistry::set(const ElevationModify* modifier, bool hide)
{
    const std::lock_guard lock(_mutex);
    _rule = {modifier, hide, _rule.revision + 1};
}

osg::ref_ptr<const ElevationModify> TilePolytopeRegistry::get() const
{
    return currentRule().modifier;
}

void TilePolytopeRegistry::applyToTile(TileNode& tile) const
{
    const Rule rule = currentRule();
    if (tile.getModifierRevision() == rule.revision)
        return;
    if (tile.getModifierRevision() != kNoRevision)
        setHidden(tile, false);
    rule.applyTo(tile);
}

void TilePolytopeRegistry::applyToLiveTile(TileNode& tile) const
{
    currentRule().applyTo(tile);
}

TilePolytopeRegistry::Rule TilePolytopeRegistry::currentRule() const
{
    const std::lock_guard lock(_mutex);
    return _rule;
}

void TilePolytopeRegistry::Rule::applyTo(TileNode& tile) const
{
    // Stamped even when the tests below fail, so that applyToTile() does not test an unmet tile
    // again until the next set().
    tile.setModifierRevision(revision);
    const TileModel* model = tile.getTileModel();
    if (modifier && model && model->hasRealData() && modifier->intersectsNode(&tile))
        setHidden(tile, hide);
}

} // namespace osgEarth::Drivers::KQTerrainEngine
