// This program is not linked to the module: it loads it as a host would.

#include "earth/sources/HTTPClient.h"
#include "globeview/GlobeMessages.h"
#include "host/frame/CCommandMgr.h"
#include "support/CapturedLog.h"
#include "support/Files.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <osg/DisplaySettings>

namespace {

TEST(ModuleLoad, LeavesTheModuleStarted)
{
    auto& commands = *kvx::platform::frame::CCommandMgr::GetCmdManager();
    ASSERT_FALSE(commands.Execute(kOpenFileCommand, L"any.earth"));
    setenv("http_proxy", "http://ann:secret@gate.example:8080/", 1);
    const support::CapturedLog log(osg::DEBUG_INFO);

    void* module = dlopen(support::builtFile("lib/libveltrix_globe.so").c_str(), RTLD_NOW);
    ASSERT_TRUE(module) << dlerror();

    EXPECT_TRUE(commands.Execute(L"Gis Open File", L"any.earth")) << "and does nothing without a main frame";
    EXPECT_EQ(osg::DisplaySettings::instance()->getNumMultiSamples(), 4u);

    const auto proxy = osgEarth::HTTPClient::getProxySettings();
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->hostName(), "gate.example");
    EXPECT_EQ(proxy->port(), 8080);
    EXPECT_THAT(log.text(), testing::Not(testing::HasSubstr("secret")));

    const auto getApplicationPath =
        reinterpret_cast<std::string (*)()>(dlsym(module, "_ZN8PathUtil18getApplicationPathB5cxx11Ev"));
    ASSERT_TRUE(getApplicationPath);
    EXPECT_EQ(getApplicationPath(), support::builtFile("lib"));
}

} // namespace
