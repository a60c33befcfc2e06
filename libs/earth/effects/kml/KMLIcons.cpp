#include "earth/effects/kml/KMLIcons.h"

#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>

#include <algorithm>
#include <sstream>

namespace osgEarth::Drivers {
namespace {

osg::ref_ptr<const osg::Image> scaled(const osg::Image& image, float scale)
{
    constexpr float kUsualPixels = 32;
    constexpr float kMostPixels = 256;
    const float factor = std::min(kUsualPixels * scale, kMostPixels) / float(std::max(image.s(), image.t()));
    const auto pixels = [factor](int size) { return std::max(int(std::lround(float(size) * factor)), 1); };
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
    const osgDB::ReaderWriter* reader =
        osgDB::Registry::instance()->getReaderWriterForExtension(osgDB::getLowerCaseFileExtension(file));
    std::istringstream stream(*bytes);
    return reader ? reader->readImage(stream).takeImage() : nullptr;
}

} // namespace osgEarth::Drivers
