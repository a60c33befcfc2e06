#pragma once

#include "earth/core/ConfigOptions.h"
#include "earth/core/ProgressCallback.h"
#include "earth/geo/HeightFieldUtils.h"
#include "earth/geo/TileKey.h"

namespace osgEarth {

/// Where the tiles of an image or elevation layer come from. Its layer opens it once; after that, several
/// pager threads use it at a time. Keys are in the source's own profile.
class TileSource : public osg::Referenced
{
public:
    /// Gets ready to serve a map of that profile. Returns why it cannot, or an empty text.
    virtual std::string open(const Profile* mapProfile) = 0;

    virtual const Profile* getProfile() const = 0;

    /// RGB or RGBA bytes, which may be handed out again and must not be changed. Null when there is no data.
    virtual osg::ref_ptr<osg::Image> createImage(const TileKey& key, ProgressCallback* progress) = 0;
    /// Null when there is no data; a sample without any is NO_DATA_VALUE. The size and the interpolation are
    /// those that the caller would like; a source of fixed tiles ignores them.
    virtual osg::ref_ptr<osg::HeightField> createHeightField(const TileKey& key, unsigned size,
                                                             ElevationInterpolation interpolation,
                                                             ProgressCallback* progress) = 0;

    /// What holds all of its data, once it is open.
    virtual GeoExtent getDataExtent() const { return getProfile()->getExtent(); }
    bool hasDataInExtent(const GeoExtent& extent) const { return getDataExtent().intersects(extent); }
    /// Whether its images change while they are shown.
    virtual bool isDynamic() const { return false; }
    virtual bool needsNetwork() const { return false; }

protected:
    ~TileSource() override = default;
};

} // namespace osgEarth
