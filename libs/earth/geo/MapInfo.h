#pragma once

#include "earth/geo/Profile.h"

namespace osgEarth {

/// The shape of a map. One with a geographic profile is a globe; any other is flat.
class MapInfo
{
public:
    explicit MapInfo(const Profile* profile = nullptr) : _profile(profile) {}

    const Profile* getProfile() const { return _profile; }
    bool isGeocentric() const { return _profile && _profile->getSRS()->isGeographic(); }

private:
    osg::ref_ptr<const Profile> _profile;
};

} // namespace osgEarth
