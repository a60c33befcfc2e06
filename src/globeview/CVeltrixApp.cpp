/*
 * Prepares the process for its globe views as the module is loaded: the network proxy, the
 * application path, the command that opens an earth file, and the default for multisampling.
 */
#include "globeview/CVeltrixApp.h"

#include "earth/sources/HTTPClient.h"
#include "globeview/GlobeMessages.h"
#include "globeview/IGlobeViewFactory.h"
#include "globeview/Veltrix.h"
#include "helpers/PathUtil.h"
#include "host/frame/CCommandMgr.h"
#include "platform/UserProxy.h"

#include <osg/DisplaySettings>

#include <filesystem>

using kvx::platform::frame::CCommandMgr;

namespace {

// A default for contexts created later; one that already exists keeps its sample count.
constexpr unsigned int kMultiSamples = 4;

} // namespace

bool CVeltrixApp::InitInstance()
{
    CWinApp::InitInstance();
    SetupSystemProxy();
    veltrix::Init();
    // The directory of this module, not of the host program: /opt/app/view.so gives /opt/app.
    PathUtil::setApplicationPath(
        std::filesystem::path(GetModuleFileNameA(GetInstanceHandle())).parent_path());
    CCommandMgr::GetCmdManager()->RegistStringParamExecuteFunc(kOpenFileCommand, OnGisOpenFile, nullptr);
    osg::DisplaySettings::instance()->setNumMultiSamples(kMultiSamples);
    return true;
}

void SetupSystemProxy()
{
    if (const std::optional<ProxyServer> proxy = GetUserProxy())
        osgEarth::HTTPClient::setProxySettings(osgEarth::ProxySettings(proxy->host, proxy->port));
}
