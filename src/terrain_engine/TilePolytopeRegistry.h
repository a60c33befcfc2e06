#pragma once

#include "earth/core/Revision.h"
#include "terrain_engine/ElevationModify.h"

#include <mutex>
#include <string>

namespace osgEarth::Drivers::KQTerrainEngine {

class TileNode;

/// The modifier that is installed in one engine, and whether it hides the tiles that it meets or shows them.
/// Any thread, with a tile that no other thread is using.
class TilePolytopeRegistry : public osg::Referenced
{
public:
    explicit TilePolytopeRegistry(std::string name) : _name(std::move(name)) {}

    /// Replaces the former modifier; null leaves none.
    void set(const ElevationModify* modifier, bool hide);
    osg::ref_ptr<const ElevationModify> get() const;

    /// For a tile that is not in the scene yet: it ends up as if it had been built just now.
    /// Costs nothing when the modifier has not changed since the tile was judged.
    void applyToTile(TileNode& tile) const;
    /// For a tile in the scene: one that the modifier does not meet stays as it is.
    void applyToLiveTile(TileNode& tile) const;

protected:
    ~TilePolytopeRegistry() override = default;

private:
    struct Rule
    {
        void applyTo(TileNode& tile) const;

        osg::ref_ptr<const ElevationModify> modifier;
        bool hide = false;
        Revision revision = 0;
    };

    /// A copy, so that a tile is judged wholly by one rule and yet no thread waits for another's test.
    Rule currentRule() const;

    const std::string _name;
    mutable std::mutex _mutex;
    Rule _rule;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
