/*
 * Derives each data folder from the one stored application path at every call, so a new path takes
 * effect at once.
 */
#include "helpers/PathUtil.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string PathUtil::_applicationPath;

namespace {

std::string folderBesideApplication(const char* name)
{
    std::error_code ignored;
    // The ".." steps out of the application folder and the empty last part adds the closing '/':
    // "/opt/app/bin" and "System" give "/opt/app/System/". If absolute fails, the result is empty.
    return fs::absolute(fs::path(PathUtil::getApplicationPath()) / ".." / name / "", ignored)
        .lexically_normal();
}

} // namespace

std::string PathUtil::getApplicationPath()
{
    return _applicationPath;
}

void PathUtil::setApplicationPath(const std::string& path)
{
    _applicationPath = path;
}

std::string PathUtil::getSystemPath()
{
    return folderBesideApplication("System");
}

std::string PathUtil::getModelPath()
{
    return folderBesideApplication("Model");
}

std::string PathUtil::getIconPath()
{
    return folderBesideApplication("Icon");
}

std::string PathUtil::getVectorPath()
{
    return folderBesideApplication("Vector");
}

std::string PathUtil::getLayerPath()
{
    return folderBesideApplication("Layer");
}

bool PathUtil::projectionExist(const std::string& dataFile)
{
    std::error_code ignored;
    // For "roads.shp" this looks for "roads.prj". An error counts as no file.
    return fs::exists(fs::path(dataFile).replace_extension(".prj"), ignored);
}
