#pragma once

#include "earth/geo/GeoLocator.h"
#include "earth/geo/HeightFieldUtils.h"
#include "earth/geo/MapInfo.h"
#include "earth/geo/TileKey.h"
#include "earth/map/ImageLayer.h"

#include <osg/observer_ptr>

#include <map>
#include <vector>

namespace osgEarth::Drivers::KQTerrainEngine {

/// Samples along the side of a tile.
constexpr unsigned kLeastTileSize = 2;
constexpr unsigned kDefaultTileSize = 17;

constexpr unsigned heightFieldSizeFor(int tileSize)
{
    return tileSize < int(kLeastTileSize) ? kDefaultTileSize : unsigned(tileSize);
}

/// A texture image unit that was not, or could not be, reserved.
constexpr int kNoImageUnit = -1;

/// What the map's layers gave for one tile, before it is compiled. One pager thread fills it in; after that
/// it never changes, and any thread reads it.
///
/// Data is "fallback" when it is not a layer's own at this key, but an ancestor's or a flat stand-in.
class TileModel : public osg::Referenced
{
public:
    struct ElevationData
    {
        ElevationData() = default;
        ElevationData(osg::HeightField* field, GeoLocator* locator, bool fallbackData);

        /// The point `ndc` is in the unit space of `ndcLocator`. False, with `out` untouched, without data.
        bool getHeight(const osg::Vec3d& ndc, const GeoLocator* ndcLocator, float& out,
                       ElevationInterpolation interpolation) const;
        /// The unit normal in world coordinates. False, with `out` along z, without data.
        bool getNormal(const osg::Vec3d& ndc, const GeoLocator* ndcLocator, osg::Vec3& out,
                       ElevationInterpolation interpolation) const;

        osg::ref_ptr<osg::HeightField> hf;
        osg::ref_ptr<GeoLocator> locator;
        bool fallbackData = true;
        HeightFieldNeighborhood neighbors;
    };

    /// The finer heights that the normal map is made from.
    struct NormalData : ElevationData
    {
        using ElevationData::ElevationData;

        int unit = kNoImageUnit;
    };

    struct ColorData
    {
        ColorData() = default;
        ColorData(ImageLayer* layer, unsigned order, osg::Image* image, GeoLocator* locator,
                  bool fallbackData);

        UID getUID() const { return layer->getUID(); }

        osg::ref_ptr<ImageLayer> layer;
        osg::ref_ptr<GeoLocator> locator;
        osg::ref_ptr<osg::Texture> texture;
        bool fallbackData = true;
        /// Its place among the layers of this tile, from 0 at the bottom.
        unsigned order = 0;
        bool hasAlpha = false;
    };

    TileModel(const TileKey& key, Revision revision, const MapInfo& mapInfo);

    /// Whether anything in it is not fallback.
    bool hasRealData() const;
    bool hasNormalMap() const { return normalData.hf.valid(); }

    /// Null when the tile has nothing of that layer.
    const ColorData* getColorData(UID layerUID) const;
    /// Null when the parent tile was not live as this was built, or has gone since.
    osg::ref_ptr<const TileModel> getParentTileModel() const;

    void generateElevationTexture();
    void generateNormalTexture();

    /// The images of dynamic layers change in the update traversal.
    bool requiresUpdateTraverse() const;
    void updateTraverse(osg::NodeVisitor& visitor) const;

    void resizeGLObjectBuffers(unsigned maxSize) const;
    /// Leaves alone the textures that something else still holds.
    void releaseGLObjects(osg::State* state) const;

    const MapInfo mapInfo;
    const Revision revision;
    /// The revision of the map's heights (MapFrame::getHeightsRevision()) that its heights stand for.
    Revision heightsRevision = kNoRevision;
    /// The live registry's generation as the build began: data read before an invalidation is out of date.
    unsigned generation = 0;
    /// The keys of the live neighbours' parents whose heights were older than its own, so that it shaded the
    /// edges that they border from its own heights alone.
    std::vector<TileKey> neighborParentsLeftOut;
    const TileKey tileKey;
    const osg::ref_ptr<GeoLocator> tileLocator;
    std::map<UID, ColorData> colorData;
    ElevationData elevationData;
    NormalData normalData;
    osg::ref_ptr<osg::Texture> elevationTexture;
    int elevationUnit = kNoImageUnit;
    osg::ref_ptr<osg::Texture> normalTexture;
    /// Whether the tile also carries the parent's texture of each layer.
    bool useParentData = false;
    osg::observer_ptr<const TileModel> parentModel;

protected:
    ~TileModel() override = default;
};

} // namespace osgEarth::Drivers::KQTerrainEngine
