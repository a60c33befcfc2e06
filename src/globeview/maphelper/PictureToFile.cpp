/*
 * Writes each captured picture to a file and reports the outcome in one of two ways: at once when
 * no series is open, or added to the totals that endSeries() logs. The series record is shared by
 * the thread that delivers pictures and the one that begins and ends series, so it is touched only
 * under its mutex.
 */
#include "globeview/maphelper/PictureToFile.h"

#include "earth/core/Files.h"
#include "earth/core/Notify.h"
#include "globeview/maphelper/LogTag.h"

#include <filesystem>

namespace osgEarth::Util {

PictureToFile::PictureToFile() : WriteToFile("screen_shot", "jpg") {}

std::string PictureToFile::nextFileName(unsigned int contextID)
{
    std::string name = _filename + "_" + std::to_string(contextID);
    if (_savePolicy == SEQUENTIAL_NUMBER) {
        // Each context counts for itself, and the list grows on demand. If context 1 comes first,
        // the list gets two zeros and the names run screen_shot_1_0.jpg, screen_shot_1_1.jpg.
        if (_contextSaveCounter.size() <= contextID)
            _contextSaveCounter.resize(contextID + 1, 0);
        name += "_" + std::to_string(_contextSaveCounter[contextID]++);
    }
    return name + "." + _extension;
}

void PictureToFile::operator()(const osg::Image& image, unsigned int contextID)
{
    // The number is used up here, so a picture that then fails to save leaves a gap in the
    // sequence.
    const std::string file = std::filesystem::absolute(nextFileName(contextID)).string();
    try {
        replaceImageFile(image, file);
        if (!joinSeries(file, nullptr))
            OE_NOTICE << kHelperTag << "Saved a picture of the view as " << file << std::endl;
    } catch (const std::exception& error) {
        if (!joinSeries(file, error.what()))
            OE_WARN << kHelperTag << "Cannot save a picture of the view as " << file << ": " << error.what()
                    << std::endl;
    }
}

bool PictureToFile::joinSeries(const std::string& file, const char* failure)
{
    const std::lock_guard lock(_seriesMutex);
    if (!_series.open)
        return false;
    if (failure) {
        // Only the first failure keeps its text; later ones are just counted.
        if (_series.failed++ == 0)
            _series.failure = file + ": " + failure;
    } else {
        if (_series.saved++ == 0)
            _series.first = file;
        _series.last = file;
    }
    return true;
}

void PictureToFile::beginSeries()
{
    const std::lock_guard lock(_seriesMutex);
    _series = Series();
    _series.open = true;
}

void PictureToFile::endSeries()
{
    const std::lock_guard lock(_seriesMutex);
    _series.open = false;
    if (_series.saved > 0)
        OE_NOTICE << kHelperTag << "Saved " << _series.saved << " pictures of the view, from "
                  << _series.first << " to " << _series.last << std::endl;
    else if (_series.failed == 0)
        OE_NOTICE << kHelperTag << "Saved no picture of the view: no frame was drawn" << std::endl;
    // Not an else: a series with both saved and failed pictures gets both messages.
    if (_series.failed > 0)
        OE_WARN << kHelperTag << "Cannot save " << _series.failed << " pictures of the view; the first, "
                << _series.failure << std::endl;
}

} // namespace osgEarth::Util
