/*
 * Finds the icon for a style, resizes it and keeps the result by file and scale. iconFor() tries
 * the archive first and falls back on the default image that the constructor loaded.
 */
#include "earth/effects/kml/KMLIcons.h"

#include "earth/sources/FileGate.h"

#include <osgDB/FileUtils>
#include <osgDB/ReadFile>

#include <algorithm>

namespace osgEarth::Drivers {
namespace {

osg::ref_ptr<const osg::Image> scaled(const osg::Image& image, float scale)
{
    constexpr float kUsualPixels = 32;
    constexpr float kMostPixels = 256;
    // The longer side becomes 32 pixels times the scale, at most 256: an image of 64 by 32 becomes
    // 32 by 16 at scale 1, and 256 by 128 at scale 10.
    const float factor = std::min(kUsualPixels * scale, kMostPixels) / float(std::max(image.s(), image.t()));
    const auto pixels = [factor](int size) { return std::max(int(std::lround(float(size) * factor)), 1); };
    // Resizing works in place, so it is done on a copy: the default image is used again for other
    // files and scales.
    const osg::ref_ptr<osg::Image> copy = new osg::Image(image, osg::CopyOp::DEEP_COPY_ALL);
    copy->scaleImage(pixels(image.s()), pixels(image.t()), 1);
    return copy;
}

} // namespace

KMLIcons::KMLIcons(const KMLArchive& archive, const std::string& defaultFile) : _archive(archive)
{
    if (const std::string found = osgDB::findDataFile(defaultFile); !found.empty())
        _default = osgDB::readRefImageFile(found);
}

osg::ref_ptr<const osg::Image> KMLIcons::iconFor(const KMLStyle& style)
{
    // A null result is kept too, so an icon that cannot be read is tried once for each scale.
    const auto [entry, isNew] = _byFileAndScale.try_emplace({style.iconFile, style.iconScale});
    if (isNew) {
        const osg::ref_ptr<osg::Image> own = read(style.iconFile);
        if (const osg::Image* image = own ? own : _default)
            entry->second = scaled(*image, style.iconScale);
    }
    return entry->second;
}

osg::ref_ptr<osg::Image> KMLIcons::read(const std::string& file) const
{
    const std::optional<std::string> bytes = _archive.read(file);
    if (!bytes)
        return nullptr;
    // Through the gate, as any other file: an icon that is damaged may bring its reader down.
    return FileGate::readContent(*bytes, file, FileGate::Kind::IMAGE, nullptr).takeImage();
}

} // namespace osgEarth::Drivers
