#pragma once

#include "helpers/Export.h"

#include <string>

/// The module's folder and the data folders beside it. Set once, at start-up; any thread may then read.
class VELTRIX_API PathUtil
{
public:
    /// Without a closing '/'.
    static std::string getApplicationPath();
    static void setApplicationPath(const std::string& path);

    // Full paths with a closing '/'. While there is no application path, the current folder stands for it.
    static std::string getSystemPath();
    static std::string getModelPath();
    static std::string getIconPath();
    static std::string getVectorPath();
    static std::string getLayerPath();

    /// Whether a ".prj" file of the same stem lies beside a data file.
    static bool projectionExist(const std::string& dataFile);

private:
    static std::string _applicationPath;
};
