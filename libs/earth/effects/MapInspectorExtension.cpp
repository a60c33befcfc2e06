/*
 * Builds a grid with one row for each layer of the map, giving its kind, name and, for imagery and
 * elevation, the extent of its data. Connecting to the map node takes a frame of the map, which is
 * synchronized when the panel is made. The frame must therefore be set before the panel is
 * created.
 */
#include "earth/controls/Container.h"
#include "earth/controls/LabelControl.h"
#include "earth/effects/CoordinateText.h"
#include "earth/effects/PanelExtension.h"
#include "earth/map/MapFrame.h"
#include "earth/terrain/MapNode.h"

namespace osgEarth::Util {
namespace {

using namespace Controls;

std::string describe(const GeoExtent& extent)
{
    // Reached when the data's extent has no valid counterpart in the map's profile.
    if (!extent.isValid())
        return "outside the map";
    const auto range = [&srs = *extent.getSRS()](double from, double to) {
        return coordinateText(from, srs) + " to " + coordinateText(to, srs);
    };
    // A whole geographic world reads "x -180.00000 to 180.00000,  y -90.00000 to 90.00000".
    return "x " + range(extent.xMin(), extent.xMax()) + ",  y " + range(extent.yMin(), extent.yMax());
}

std::string describeExtent(const TerrainLayer& layer, const Profile& mapProfile)
{
    const TileSource* source = layer.getTileSource();
    // The data extent comes from the tile source, so a layer without one has none to show.
    return source ? describe(mapProfile.clampAndTransformExtent(source->getDataExtent())) : "not open";
}

void addRow(Grid& grid, const std::string& kind, const Layer& layer, const std::string& extent = {})
{
    const Symbology::Color grey(0.7f, 0.7f, 0.7f);
    // Always three controls, even if the extent is empty, to give every row the same columns.
    grid.addControls({new LabelControl(kind, LabelControl::kSmallFont, grey),
                      new LabelControl(layer.getName(), LabelControl::kSmallFont),
                      new LabelControl(extent, LabelControl::kSmallFont, grey)});
}

/// The extension "mapinspector": lists the layers that the map has when the panel is made, with the extents
/// of their data in the map's coordinates.
class MapInspectorExtension : public PanelExtension<MapInspectorExtension>
{
public:
    static constexpr const char* kPluginName = "osgearth_mapinspector";
    static constexpr const char* kClassName = "MapInspectorExtension";

    using PanelExtension::PanelExtension;

    using PanelExtension::connect;
    // This overload would hide those of the base class, hence the using-declaration above it.
    bool connect(MapNode* mapNode) override
    {
        _map = MapFrame(mapNode->getMap());
        return true;
    }

private:
    osg::ref_ptr<Control> createPanel() override
    {
        // Picks up layers added or removed since the map node was connected.
        _map.sync();
        const osg::ref_ptr<Grid> grid = new Grid;
        grid->setPadding(0);
        for (const auto& layer : _map.imageLayers())
            addRow(*grid, "image", *layer, describeExtent(*layer, *_map.getProfile()));
        for (const auto& layer : _map.elevationLayers())
            addRow(*grid, "elevation", *layer, describeExtent(*layer, *_map.getProfile()));
        // Masks and models are listed without an extent, which leaves their third column empty.
        for (const auto& layer : _map.terrainMaskLayers())
            addRow(*grid, "mask", *layer);
        for (const auto& layer : _map.modelLayers())
            addRow(*grid, "model", *layer);
        return grid;
    }

    // Set on connecting, and read when the panel is created.
    MapFrame _map;
};

const osgDB::RegisterReaderWriterProxy<ExtensionLoader<MapInspectorExtension>> kRegistration;

} // namespace
} // namespace osgEarth::Util
