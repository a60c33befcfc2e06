/*
 * Gives a tile model the colour record of one image layer. execute() asks the source whether it
 * has data for the tile, then fetches the image, trying ancestor keys for a root tile, and at last
 * copies the parent model's record. Where all of this fails, the model gets no record for the
 * layer. An instance takes its order from the number of records already present, so one layer must
 * be executed before the next is constructed.
 */
#include "terrain_engine/BuildColorData.h"

#include "earth/core/Notify.h"

namespace osgEarth::Drivers::KQTerrainEngine {

BuildColorData::BuildColorData(ImageLayer& layer, TileModel& model, const TileModel* parent,
                               const KQTerrainEngineOptions& options)
    : _layer(layer),
      _model(model),
      _parent(parent),
      _order(unsigned(model.colorData.size())),
      _fastPath(*options.enableMercatorFastPath() && model.mapInfo.isGeocentric() && layer.getProfile() &&
                layer.getProfile()->getSRS()->isSphericalMercator()),
      _isRoot(model.tileKey.getLOD() == 0 || model.tileKey.getLOD() - 1 == *options.firstLOD())
{}

void BuildColorData::execute(ProgressCallback* progress)
{
    if (!hasDataInExtent() || !fetchRecord(progress))
        inheritRecord();
}

bool BuildColorData::hasDataInExtent() const
{
    const TileSource* source = _layer.getTileSource();
    const Profile* profile = _layer.getProfile();
    // Without a source or a profile there is nothing to ask, so the fetch itself has to find out.
    if (!source || !profile)
        return true;
    const GeoExtent& extent = _model.tileKey.getExtent();
    if (profile->getSRS()->isEquivalentTo(extent.getSRS()))
        return source->hasDataInExtent(extent);
    const GeoExtent inLayer = profile->clampAndTransformExtent(extent);
    return inLayer.isValid() && source->hasDataInExtent(inLayer);
}

GeoImage BuildColorData::fetch(const TileKey& key, ProgressCallback* progress) const
{
    return _fastPath ? _layer.createImageInNativeProfile(key, progress) : _layer.createImage(key, progress);
}

GeoImage BuildColorData::fetchFromAncestors(ProgressCallback* progress) const
{
    for (TileKey key = _model.tileKey.createParentKey(); key.valid(); key = key.createParentKey()) {
        if (GeoImage image = fetch(key, progress); image.valid()) {
            OE_DEBUG << "[TileModelFactory] Fell back from (" << _model.tileKey.str() << ") to (" << key.str()
                     << ") for a root tile request.\n";
            return image;
        }
    }
    return {};
}

bool BuildColorData::fetchRecord(ProgressCallback* progress)
{
    GeoImage image = fetch(_model.tileKey, progress);
    // Noted before the ancestors are tried, so that an image from one of them still counts as a
    // fallback.
    const bool isFallback = !image.valid();
    if (isFallback && _isRoot)
        image = fetchFromAncestors(progress);
    if (!image.valid())
        return false;

    // The locator spans the image's own extent, which is wider than the tile when the image came
    // from an ancestor.
    const osg::ref_ptr<GeoLocator> locator =
        _fastPath ? osg::ref_ptr<GeoLocator>(new MercatorLocator(image.getExtent()))
                  : GeoLocator::createForExtent(image.getExtent(), _model.mapInfo);
    _model.colorData[_layer.getUID()] = {&_layer, _order, image.getImage(), locator, isFallback};
    return true;
}

void BuildColorData::inheritRecord()
{
    if (const TileModel::ColorData* inherited = _parent ? _parent->getColorData(_layer.getUID()) : nullptr) {
        TileModel::ColorData& record = _model.colorData[_layer.getUID()] = *inherited;
        // The copy brings the parent's order, which need not fit the records that this model has
        // so far.
        record.order = _order;
        record.fallbackData = true;
    }
}

} // namespace osgEarth::Drivers::KQTerrainEngine
