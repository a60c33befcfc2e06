#pragma once

#include "earth/map/ElevationLayer.h"
#include "earth/map/ImageLayer.h"

#include <functional>

namespace support {

/// A tile source that makes its heights and colours from functions, and that can be slow, fail or be empty.
/// Set its fields before its layer is opened; the methods serve any thread at any time.
class ScriptedSource : public osgEarth::TileSource
{
public:
    enum Behaviour
    {
        ANSWER,
        EMPTY, ///< No data, for good.
        FAIL,  ///< No data, and the load is marked for a retry.
        HOLD   ///< Requests wait until the behaviour changes or they are cancelled.
    };

    /// Both take coordinates of the profile: longitude and latitude in degrees on a globe.
    /// By default the ground is at 0 metres, and white.
    std::function<float(double x, double y)> height = [](double, double) { return 0.0f; };
    std::function<osg::Vec4(double x, double y)> colour = [](double, double) {
        return osg::Vec4(1, 1, 1, 1);
    };
    /// When set, it decides for each key in place of setBehaviour(); it may also take its time.
    std::function<Behaviour(const osgEarth::TileKey&)> script;

    unsigned deepestLevel = 99;
    /// In the profile's spatial reference. While it is not valid, there is data everywhere.
    osgEarth::GeoExtent extent;
    /// While it is null, the map's.
    osg::ref_ptr<const osgEarth::Profile> profile;
    int imageSize = 16;
    bool dynamic = false;
    bool remote = false;

    osg::ref_ptr<osgEarth::ImageLayer> createImageLayer(const osgEarth::ImageLayerOptions& options = {});
    osg::ref_ptr<osgEarth::ElevationLayer>
    createElevationLayer(const osgEarth::ElevationLayerOptions& options = {});

    void setBehaviour(Behaviour behaviour);
    /// The keys asked for so far, in order, those that are being held included.
    std::vector<osgEarth::TileKey> requests() const;

    std::string open(const osgEarth::Profile* mapProfile) override;
    const osgEarth::Profile* getProfile() const override { return profile; }
    osg::ref_ptr<osg::Image> createImage(const osgEarth::TileKey& key,
                                         osgEarth::ProgressCallback* progress) override;
    osg::ref_ptr<osg::HeightField> createHeightField(const osgEarth::TileKey& key, unsigned size,
                                                     osgEarth::ElevationInterpolation interpolation,
                                                     osgEarth::ProgressCallback* progress) override;
    osgEarth::GeoExtent getDataExtent() const override
    {
        return extent.isValid() ? extent : profile->getExtent();
    }
    bool isDynamic() const override { return dynamic; }
    bool needsNetwork() const override { return remote; }

protected:
    ~ScriptedSource() override = default;

private:
    bool answers(const osgEarth::TileKey& key, osgEarth::ProgressCallback* progress);
    Behaviour behaviourFor(const osgEarth::TileKey& key) const;
    bool covers(double x, double y) const { return !extent.isValid() || extent.contains(x, y); }

    mutable std::mutex _mutex;
    std::vector<osgEarth::TileKey> _requests;
    std::atomic<Behaviour> _behaviour{ANSWER};
};

} // namespace support
