#pragma once

#include "earth/effects/kml/KMLArchive.h"
#include "earth/effects/kml/KMLItem.h"

#include <osg/Image>

#include <map>

namespace osgEarth::Drivers {

/// The icons of one KML file, at the sizes at which they are shown. Nothing is fetched from the network.
class KMLIcons
{
public:
    /// `defaultFile` is looked for on osgDB's data path, and may be missing.
    KMLIcons(const KMLArchive& archive, const std::string& defaultFile);

    /// The style's icon, or else the default one, or else null.
    osg::ref_ptr<const osg::Image> iconFor(const KMLStyle& style);

private:
    osg::ref_ptr<osg::Image> read(const std::string& file) const;

    const KMLArchive& _archive;
    osg::ref_ptr<osg::Image> _default;
    std::map<std::pair<std::string, float>, osg::ref_ptr<const osg::Image>> _byFileAndScale;
};

} // namespace osgEarth::Drivers
