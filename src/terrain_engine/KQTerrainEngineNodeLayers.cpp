// How the engine follows the changes of its map.

#include "earth/core/Notify.h"
#include "terrain_engine/KQTerrainEngineNode.h"

namespace osgEarth::Drivers::KQTerrainEngine {

/// It only observes the engine, as the map may outlive it. The map also reports an elevation layer that is
/// shown or hidden, so the engine needs no callback of its own on the layers, which would rebuild it twice.
class KQTerrainEngineNode::MPTerrainEngineNodeMapCallbackProxy : public MapCallback
{
public:
    explicit MPTerrainEngineNodeMapCallbackProxy(KQTerrainEngineNode* engine) : _engine(engine) {}

    void onMapInfoEstablished(const MapInfo& /*info*/) override
    {
        if (osg::ref_ptr<KQTerrainEngineNode> engine; _engine.lock(engine))
            engine->dirtyTerrain();
    }

    void onMapModelChanged(const MapModelChange& change) override
    {
        if (osg::ref_ptr<KQTerrainEngineNode> engine; _engine.lock(engine))
            engine->onMapModelChanged(change);
    }

private:
    const osg::observer_ptr<KQTerrainEngineNode> _engine;
};

void KQTerrainEngineNode::startFollowingMap()
{
    _mapCallback = new MPTerrainEngineNodeMapCallbackProxy(this);
    getMap()->addMapCallback(_mapCallback);

    _batchUpdateInProgress = true;
    for (const osg::ref_ptr<ImageLayer>& layer : _updateMapFrame->imageLayers())
        addImageLayer(layer);
    _batchUpdateInProgress = false;
    _refreshRequired = false; // There are no tiles yet.
}

void KQTerrainEngineNode::stopFollowingMap()
{
    getMap()->removeMapCallback(_mapCallback);
}

void KQTerrainEngineNode::onMapModelChanged(const MapModelChange& change)
{
    if (change.action == MapModelChange::BEGIN_BATCH_UPDATE) {
        _batchUpdateInProgress = true;
    } else if (change.action == MapModelChange::END_BATCH_UPDATE) {
        endBatch();
    } else {
        if (_updateMapFrame->sync())
            _liveTiles->setMapRevision(_updateMapFrame->getRevision());
        if (change.layer)
            onLayersChanged(change);
    }
}

void KQTerrainEngineNode::endBatch()
{
    _batchUpdateInProgress = false;
    if (_refreshRequired)
        refresh();
    if (_stateUpdateRequired)
        updateState();
}

void KQTerrainEngineNode::onLayersChanged(const MapModelChange& change)
{
    auto* const imageLayer = dynamic_cast<ImageLayer*>(change.layer.get());
    auto* const elevationLayer = dynamic_cast<ElevationLayer*>(change.layer.get());
    switch (change.action) {
    case MapModelChange::ADD_IMAGE_LAYER:
        return addImageLayer(imageLayer);
    case MapModelChange::REMOVE_IMAGE_LAYER:
        return removeImageLayer(imageLayer);
    case MapModelChange::MOVE_IMAGE_LAYER: // Each tile sorts its own layers when it is drawn next.
        return updateState();
    case MapModelChange::ADD_ELEVATION_LAYER:
    case MapModelChange::REMOVE_ELEVATION_LAYER:
        // A disabled layer has no heights to add or take away.
        if (elevationLayer && elevationLayer->getEnabled())
            refresh();
        return;
    case MapModelChange::MOVE_ELEVATION_LAYER:
    case MapModelChange::TOGGLE_ELEVATION_LAYER:
        return refresh();
    default:
        return;
    }
}

void KQTerrainEngineNode::addImageLayer(ImageLayer* layer)
{
    if (!layer)
        return;
    if (layer->getEnabled() && layer->isShared())
        shareLayer(*layer);
    refresh();
}

void KQTerrainEngineNode::shareLayer(ImageLayer& layer)
{
    if (!layer.shareImageUnit().isSet()) {
        if (int unit = kNoImageUnit;
            getResources()->reserveTextureImageUnit(unit, "MP Engine Shared Layer")) {
            layer.shareImageUnit() = unit;
            OE_INFO << kLogTag << "Image unit " << unit << " assigned to shared layer " << layer.getName()
                    << '\n';
        } else {
            OE_WARN << kLogTag << "Insufficient GPU image units to share layer " << layer.getName() << '\n';
        }
    }

    const std::string prefix = "oe_layer_" + std::to_string(layer.getUID());
    if (!layer.shareTexUniformName().isSet())
        layer.shareTexUniformName() = prefix + "_tex";
    if (!layer.shareTexMatUniformName().isSet()) {
        layer.shareTexMatUniformName() = prefix + "_texMatrix";
        OE_INFO << kLogTag << "Layer \"" << layer.getName() << "\" texmat uniform = \""
                << *layer.shareTexMatUniformName() << "\"\n";
    }
}

void KQTerrainEngineNode::removeImageLayer(ImageLayer* layer)
{
    if (!layer)
        return;
    if (layer->getEnabled() && layer->isShared() && layer->shareImageUnit().isSet()) {
        getResources()->releaseTextureImageUnit(*layer->shareImageUnit());
        layer->shareImageUnit().unset();
    }
    refresh();
}

void KQTerrainEngineNode::refresh()
{
    _refreshRequired = _batchUpdateInProgress;
    if (_batchUpdateInProgress)
        return;
    if (*_terrainOptions.incrementalUpdate())
        updateState(); // The tiles renew themselves, but a new layer may bring filters or a sampler.
    else
        dirtyTerrain();
}

} // namespace osgEarth::Drivers::KQTerrainEngine
