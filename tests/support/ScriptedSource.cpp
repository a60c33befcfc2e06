/*
 * Makes tiles from the source's functions, after each request has passed through answers(), which
 * notes the key and then applies the depth limit and the behaviour. The request list is guarded by
 * the mutex and the behaviour is atomic, so a test can read the one and change the other while
 * loading threads wait. The remaining fields are read without a lock.
 */
#include "support/ScriptedSource.h"

#include "earth/geo/ImageUtils.h"
#include "earth/sources/Extents.h"
#include "earth/sources/Georeference.h"
#include "earth/sources/TileImage.h"

#include <thread>

namespace support {

using namespace osgEarth;

osg::ref_ptr<ImageLayer> ScriptedSource::createImageLayer(const ImageLayerOptions& options)
{
    return new ImageLayer(options, this);
}

osg::ref_ptr<ElevationLayer> ScriptedSource::createElevationLayer(const ElevationLayerOptions& options)
{
    return new ElevationLayer(options, this);
}

void ScriptedSource::setBehaviour(Behaviour behaviour)
{
    _behaviour = behaviour;
}

std::vector<TileKey> ScriptedSource::requests() const
{
    const std::lock_guard lock(_mutex);
    return _requests;
}

std::string ScriptedSource::open(const Profile* mapProfile)
{
    if (!profile)
        profile = mapProfile;
    return {};
}

osg::ref_ptr<osg::Image> ScriptedSource::createImage(const TileKey& key, ProgressCallback* progress)
{
    if (!answers(key, progress))
        return nullptr;

    const osg::ref_ptr<osg::Image> image = ImageUtils::createEmptyImage(imageSize, imageSize);
    const ImageUtils::PixelWriter write(image);
    const Georeference place(key.getExtent(), imageSize, imageSize);
    for (int t = 0; t < imageSize; ++t) {
        for (int s = 0; s < imageSize; ++s) {
            // The half steps sample the middle of a pixel. Pixels outside the extent keep what the
            // empty image holds.
            const osg::Vec3d centre = place.toCoordinates({s + 0.5, t + 0.5});
            if (covers(centre.x(), centre.y()))
                write(colour(centre.x(), centre.y()), s, t);
        }
    }
    return TileImage::finish(image);
}

osg::ref_ptr<osg::HeightField> ScriptedSource::createHeightField(const TileKey& key, unsigned size,
                                                                 ElevationInterpolation /*interpolation*/,
                                                                 ProgressCallback* progress)
{
    if (!answers(key, progress))
        return nullptr;

    osg::ref_ptr<osg::HeightField> field =
        HeightFieldUtils::createReferenceHeightField(key.getExtent(), size, size);
    auto sample = field->getHeightList().begin();
    // Positions and heights are paired by order alone, so both have to run through the grid in the
    // same way.
    for (const osg::Vec3d& point : samplePositions(key.getExtent(), size, size))
        *sample++ = covers(point.x(), point.y()) ? height(point.x(), point.y()) : NO_DATA_VALUE;
    return field;
}

bool ScriptedSource::answers(const TileKey& key, ProgressCallback* progress)
{
    {
        // The lock ends with this block, so that requests() does not block while this request is
        // held below.
        const std::lock_guard lock(_mutex);
        _requests.push_back(key);
    }
    if (key.getLOD() > deepestLevel)
        return false;

    // Nothing signals a cancellation, so a held request has to poll.
    Behaviour behaviour = behaviourFor(key);
    // The script is asked again in each round. A cancelled request leaves the loop still on HOLD,
    // and so ends without data and without a retry mark.
    for (; behaviour == HOLD && !isCanceled(progress); behaviour = behaviourFor(key))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    if (behaviour == FAIL && progress)
        progress->setNeedsRetry();
    return behaviour == ANSWER;
}

ScriptedSource::Behaviour ScriptedSource::behaviourFor(const TileKey& key) const
{
    return script ? script(key) : _behaviour.load();
}

} // namespace support
