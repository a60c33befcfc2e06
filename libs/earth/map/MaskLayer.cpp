/*
 * Keeps the outline of a hole in the terrain and hands it out in the reference system and height
 * scale that a caller asks for. The constructors settle the outline, from a configuration or from
 * points, and nothing changes it later. getOrCreateMaskBoundary() therefore locks only its cache
 * of converted copies.
 */
#include "earth/map/MaskLayer.h"

#include "earth/core/Notify.h"

#include <stdexcept>

namespace osgEarth {
namespace {

constexpr const char* kDriver = "feature";

MaskOutline readOutline(const Config& mask)
{
    // A mask that names no driver is read as a "feature" mask.
    if (const std::string& driver = mask.value("driver"); !driver.empty() && driver != kDriver)
        throw std::runtime_error("there is no mask driver \"" + driver + "\"");
    return MaskOutline::read(mask.child("features"));
}

} // namespace

MaskLayer::MaskLayer(const ConfigOptions& options)
    : Layer(options.getConfig().value("name")), _config(options.getConfig())
{
    optional<bool> enabled(true);
    _config.get("enabled", enabled);
    _config.get("min_level", _minLevel);
    // A disabled layer does not open its file. Its outline stays empty, so its boundary is null.
    if (!*enabled)
        return;
    try {
        _outline = readOutline(_config);
    } catch (const std::exception& error) {
        // The error ends here: the layer lives on without points, and createBoundary() returns
        // null for it.
        OE_WARN << "[MaskLayer] Cannot open \"" << getName() << "\": " << error.what() << std::endl;
    }
}

MaskLayer::MaskLayer(const std::string& name, const SpatialReference* srs, std::vector<osg::Vec3d> outline,
                     unsigned minLevel)
    : Layer(name), _minLevel(minLevel), _outline{srs, std::move(outline)}
{
    // Builds an element that holds the points themselves, so that getConfig() works alike after
    // either constructor.
    _config.set("name", name);
    _config.set("driver", kDriver);
    _config.set("min_level", minLevel);
    _config.set(_outline.toConfig());
}

Config MaskLayer::getConfig() const
{
    return _config;
}

unsigned MaskLayer::getMinLevel() const
{
    return *_minLevel;
}

osg::ref_ptr<const osg::Vec3dArray> MaskLayer::getOrCreateMaskBoundary(float heightScale,
                                                                       const SpatialReference* srs,
                                                                       ProgressCallback* /*progress*/)
{
    // Held while the boundary is built, so that threads asking for the same one at once build it
    // once and share the array.
    const std::lock_guard lock(_mutex);
    // A null result is kept too, so a failed conversion warns once for each pair and is not tried
    // again. The reference system is compared by its address.
    const auto [entry, isNew] = _boundaries.try_emplace({srs, heightScale});
    if (isNew)
        entry->second = createBoundary(heightScale, srs);
    return entry->second;
}

osg::ref_ptr<const osg::Vec3dArray> MaskLayer::createBoundary(float heightScale,
                                                              const SpatialReference* srs) const
{
    std::vector<osg::Vec3d> points = _outline.points;
    if (points.empty())
        return nullptr;
    // Points without a reference system are already in the map's own and are not converted.
    if (_outline.srs && !_outline.srs->transform(points, srs)) {
        OE_WARN << "[MaskLayer] \"" << getName() << "\" lies outside the map's reference system" << std::endl;
        return nullptr;
    }
    // Heights are scaled after the conversion, in the target system: 100 with a scale of 2 becomes
    // 200. This is a copy, so the outline stays unscaled for other callers.
    for (osg::Vec3d& point : points)
        point.z() *= heightScale;
    return new osg::Vec3dArray(points.begin(), points.end());
}

} // namespace osgEarth
