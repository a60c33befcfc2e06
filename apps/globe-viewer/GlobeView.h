#pragma once

#include "Options.h"
#include "earth/terrain/MapNode.h"
#include "host/model/DesignModel.h"
#include "host/views/IOsgViewPort.h"
#include "manipulator/Map3DManipulator.h"

/// What the viewer does with one open view whose map has loaded. Render thread, or a pause of it.
class GlobeView
{
public:
    using DesignModel = kvx::designfile::model::DesignModel;
    using Element = osg::ref_ptr<kvx::designfile::model::ElementRef>;

    GlobeView(kvx::views::view::IOsgViewPort& port, osg::ref_ptr<DesignModel> model);

    kvx::views::view::IOsgViewPort& port() const { return *_port; }
    DesignModel* model() const { return _model.get(); }
    osgEarth::Util::Map3DManipulator& camera() const;

    /// Throws when the file cannot be loaded.
    void addModel(const Options::Model& model) const;
    void hideTerrain(const Options::Circle& circle) const;
    /// Does nothing without a model.
    void flyToModel() const;

    /// The element that is seen at a window position, or null.
    Element elementAt(float x, float y) const;

    /// Whether the camera has arrived, and every tile that it has asked for.
    bool isAtRest() const;

private:
    kvx::views::view::IOsgViewPort* _port;
    osg::ref_ptr<DesignModel> _model;
    osgEarth::MapNode* _mapNode; ///< The model keeps it alive.
};
