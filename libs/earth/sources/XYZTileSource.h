#pragma once

#include "earth/sources/TileSetSource.h"

namespace osgEarth {

/// The driver "xyz": tiles whose path or address is a template. In it, {z} is the level, {x} the column, and
/// {y} the row from the north or {-y} the row from the south.
class XYZTileSource : public TileSetSource
{
public:
    /// Without a "profile" element, the tiles are in spherical Mercator.
    XYZTileSource(std::string locationTemplate, const Config& profile);

    std::string open(const Profile* mapProfile) override;
    const Profile* getProfile() const override { return _profile; }
    bool needsNetwork() const override;

protected:
    ~XYZTileSource() override = default;

    std::string locationOf(const TileKey& key) const override;

private:
    const std::string _template;
    const osg::ref_ptr<const Profile> _profile;
};

} // namespace osgEarth
