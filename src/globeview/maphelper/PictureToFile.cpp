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
        if (_contextSaveCounter.size() <= contextID)
            _contextSaveCounter.resize(contextID + 1, 0);
        name += "_" + std::to_string(_contextSaveCounter[contextID]++);
    }
    return name + "." + _extension;
}

void PictureToFile::operator()(const osg::Image& image, unsigned int contextID)
{
    const std::string file = std::filesystem::absolute(nextFileName(contextID)).string();
    try {
        replaceImageFile(image, file);
        OE_NOTICE << kHelperTag << "Saved a picture of the view as " << file << std::endl;
    } catch (const std::exception& error) {
        OE_WARN << kHelperTag << "Cannot save a picture of the view as " << file << ": " << error.what()
                << std::endl;
    }
}

} // namespace osgEarth::Util
