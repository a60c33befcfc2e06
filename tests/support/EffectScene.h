#pragma once

#include "support/MapViewer.h"
#include "support/ScriptedSource.h"

#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>

namespace support {

/// Grey ground of scripted height in a small viewer, to try effects on. The program has to link the module's
/// terrain engine.
class EffectScene
{
public:
    static constexpr float kGrey = 0.6f;
    static constexpr int kSize = 96;

    explicit EffectScene(const std::function<float(double, double)>& height = {},
                         const osgEarth::MapOptions& mapOptions = {})
        : mapNode(createMapNode(height, mapOptions))
    {}

    osg::ref_ptr<osgEarth::Extension> extend(const std::string& name,
                                             const std::map<std::string, std::string>& keys = {})
    {
        osgEarth::Config config;
        for (const auto& [key, value] : keys)
            config.set(key, value);
        osg::ref_ptr<osgEarth::Extension> extension = osgEarth::Extension::create(name, config);
        mapNode->addExtension(extension);
        return extension;
    }

    void retract(osgEarth::Extension* extension)
    {
        osgEarth::ExtensionInterface<osgEarth::MapNode>::get(extension)->disconnect(mapNode);
    }

    /// Puts the eye at a map point. The angles are degrees: clockwise from north, and up from the level.
    void look(const osg::Vec3d& eye, double heading = 0, double pitch = -90)
    {
        viewer.aimAt(eye, 0.0, pitch, heading);
    }

    /// Adds a white box, as a model layer's model. Its sides run east, north and up, in metres.
    osg::ShapeDrawable& addBox(const osg::Vec3d& centre, const osg::Vec3& size)
    {
        auto* box = new osg::ShapeDrawable(new osg::Box({}, size.x(), size.y(), size.z()));
        osg::Matrixd localToWorld;
        mapNode->getMapSRS()->createLocalToWorld(centre, localToWorld);
        auto* place = new osg::MatrixTransform(localToWorld);
        place->addChild(box);
        mapNode->getModelLayerGroup()->addChild(place);
        return *box;
    }

    /// Once all tiles have loaded.
    osg::ref_ptr<osg::Image> picture()
    {
        viewer.settle();
        return viewer.picture();
    }

    osg::Vec4 centre() { return picture()->getColor(kSize / 2, kSize / 2); }

    osg::ref_ptr<osgEarth::MapNode> mapNode;
    MapViewer viewer{mapNode, kSize, kSize};

private:
    static osg::ref_ptr<osgEarth::MapNode> createMapNode(const std::function<float(double, double)>& height,
                                                         const osgEarth::MapOptions& mapOptions)
    {
        const osg::ref_ptr<ScriptedSource> source = new ScriptedSource;
        source->colour = [](double, double) { return osg::Vec4(kGrey, kGrey, kGrey, 1); };
        source->deepestLevel = 6;
        if (height)
            source->height = height;
        const osg::ref_ptr<osgEarth::Map> map = new osgEarth::Map(mapOptions);
        map->addImageLayer(source->createImageLayer());
        map->addElevationLayer(source->createElevationLayer());

        osgEarth::TerrainOptions terrain;
        terrain.setDriver("kq");
        osgEarth::MapNodeOptions options;
        options.setTerrainOptions(terrain);
        return new osgEarth::MapNode(map, options);
    }
};

} // namespace support
