/*
 * Reads a model file, stands it at its place on the map, and carries the mask that may come with
 * it. The constructor takes in the settings and builds the mask, but leaves the model alone; each
 * call of createSceneGraph() reads it anew through load(). The helpers throw their reasons, and
 * createSceneGraph() alone turns them into a warning and null. The mask methods pass the call on
 * to the mask layer, if there is one.
 */
#include "earth/map/ModelLayer.h"

#include "earth/core/Notify.h"

#include <osg/MatrixTransform>
#include <osgDB/Registry>

#include <stdexcept>

namespace osgEarth {
namespace {

/// "x y" or "x y z". Empty when the text is anything else.
std::optional<osg::Vec3d> parsePoint(const std::string& text)
{
    // Commas and blanks both separate, so "10, 20" and "10 20 0" name the same point: a missing
    // third number leaves the height at 0.
    const std::vector<std::string> numbers = tokenize(text, ", \t\n");
    if (numbers.size() != 2 && numbers.size() != 3)
        return std::nullopt;
    osg::Vec3d point;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::optional<double> number = parse<double>(numbers[i]);
        if (!number)
            return std::nullopt;
        point[int(i)] = *number;
    }
    return point;
}

/// Without a location, a model is in world coordinates already.
osg::Matrixd placementOf(const Config& model, const SpatialReference& mapSRS)
{
    // Starts as the identity, which leaves a model without a location where its file puts it.
    osg::Matrixd localToWorld;
    if (!model.hasChild("location"))
        return localToWorld;
    const std::optional<osg::Vec3d> location = parsePoint(model.value("location"));
    // Text that is no point and a point that the map's reference system cannot place end in the
    // same error.
    if (!location || !mapSRS.createLocalToWorld(*location, localToWorld))
        throw std::runtime_error("its location \"" + model.value("location") + "\" is no point of the map");
    return localToWorld;
}

osg::ref_ptr<osg::Node> readModel(const std::string& path)
{
    if (path.empty())
        throw std::runtime_error("it has no url");
    osgDB::Registry& registry = *osgDB::Registry::instance();
    osgDB::ReaderWriter::ReadResult result = registry.readNode(path, registry.getOptions());
    // A message alone is no failure, as a reader may give one along with a node. Without a node,
    // the reader's own words come before the general reasons below.
    if (!result.validNode() && !result.message().empty())
        throw std::runtime_error(path + ": " + result.message());
    if (!result.validNode())
        throw std::runtime_error(path + (result.notFound() ? " is missing" : " is no readable model"));
    // The returned pointer takes its reference before the result gives up its own, so the node
    // survives.
    return result.getNode();
}

} // namespace

ModelLayer::ModelLayer(const ConfigOptions& options)
    : Layer(options.getConfig().value("name")), _config(options.getConfig())
{
    _config.get("enabled", _enabled);
    _config.get("visible", _visible);
    // A disabled model makes no mask, and so cuts no hole.
    if (*_enabled && _config.hasChild("mask")) {
        // A copy, so the name lent to the mask does not show up in getConfig(). The mask's
        // warnings then carry the model's name.
        Config mask = _config.child("mask");
        if (!mask.hasChild("name"))
            mask.set("name", getName());
        _mask = new MaskLayer(mask);
    }
}

Config ModelLayer::getConfig() const
{
    return _config;
}

osg::ref_ptr<osg::Node> ModelLayer::createSceneGraph(const SpatialReference& mapSRS) const
{
    try {
        // A disabled layer gives null without a warning and without touching the file.
        return *_enabled ? load(mapSRS) : nullptr;
    } catch (const std::exception& error) {
        OE_WARN << "[ModelLayer] Cannot open \"" << getName() << "\": " << error.what() << std::endl;
        return nullptr;
    }
}

osg::ref_ptr<osg::Node> ModelLayer::load(const SpatialReference& mapSRS) const
{
    if (const std::string& driver = _config.value("driver"); !driver.empty() && driver != "simple")
        throw std::runtime_error("there is no model driver \"" + driver + "\"");

    // The location is worked out first, so a bad one costs no reading of the model. The ref_ptr
    // frees the transform when readModel() throws.
    const osg::ref_ptr<osg::MatrixTransform> placed = new osg::MatrixTransform(placementOf(_config, mapSRS));
    placed->setName(getName());
    placed->addChild(readModel(_config.path("url")));
    // A node mask of 0 makes visitors pass over the model, yet it is loaded and can be shown later
    // by setting the mask.
    if (!*_visible)
        placed->setNodeMask(0);
    return placed;
}

MaskLayer* ModelLayer::getMaskSource() const
{
    // The layer keeps ownership; the pointer is good only as long as something holds the mask.
    return _mask;
}

unsigned ModelLayer::getMaskMinLevel() const
{
    // 0 may also be the level of a real mask; getMaskSource() tells the two apart.
    return _mask ? _mask->getMinLevel() : 0;
}

osg::ref_ptr<const osg::Vec3dArray> ModelLayer::getOrCreateMaskBoundary(float heightScale,
                                                                        const SpatialReference* srs,
                                                                        ProgressCallback* progress)
{
    return _mask ? _mask->getOrCreateMaskBoundary(heightScale, srs, progress) : nullptr;
}

} // namespace osgEarth
