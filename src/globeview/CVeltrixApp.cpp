#include "globeview/CVeltrixApp.h"

#include "globeview/Veltrix.h"
#include "helpers/PathUtil.h"

#include <osg/DisplaySettings>

#include <filesystem>

namespace {

constexpr unsigned int kMultiSamples = 4;

} // namespace

bool CVeltrixApp::InitInstance()
{
    CWinApp::InitInstance();
    veltrix::Init();
    PathUtil::setApplicationPath(
        std::filesystem::path(GetModuleFileNameA(GetInstanceHandle())).parent_path());
    osg::DisplaySettings::instance()->setNumMultiSamples(kMultiSamples);
    return true;
}
