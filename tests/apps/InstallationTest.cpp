#include "platform/WindowPicture.h"
#include "support/Desktop.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

testing::AssertionResult succeeds(const std::vector<std::string>& command)
{
    support::Process process(command);
    if (process.wait() == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << process.output() << process.errors();
}

/// A file that includes every installed header of the module but those that need VTK's.
std::string includeAll(const std::filesystem::path& root)
{
    std::string source;
    for (const char* folder : {"globeview", "helpers", "highlight", "manipulator", "meshtool", "terrainhide"})
        for (const auto& header : std::filesystem::directory_iterator(root / folder))
            if (header.path().filename().string().find("vtk") != 0)
                source += "#include <" + header.path().string() + ">\n";
    return source;
}

bool showsLandAndSea(const std::string& windowTitle)
{
    const std::string window = support::xdotool("search --name " + windowTitle);
    const auto picture = window.empty() ? std::nullopt : CaptureWindow(std::stoul(window));
    const auto shows = [&](int strongShift, int weakShift) {
        return std::count_if(picture->pixels.begin(), picture->pixels.end(), [=](std::uint32_t rgb) {
                   return (rgb >> strongShift & 0xFF) > (rgb >> weakShift & 0xFF) + 10;
               }) > 5000;
    };
    constexpr int kRed = 16, kBlue = 0;
    return picture && shows(kRed, kBlue) && shows(kBlue, kRed);
}

} // namespace

TEST(Installation, ServesAProgramOutsideTheTreeAfterItHasBeenMoved)
{
    support::usePrivateDesktop();
    const support::TempFolder folder;
    const std::string prefix = folder.file("moved here"), build = folder.file("build");
    ASSERT_TRUE(
        succeeds({"cmake", "--install", support::builtFile(""), "--prefix", folder.file("installed")}));
    std::filesystem::rename(folder.file("installed"), prefix);

    const std::string headers = prefix + "/include/veltrix";
    EXPECT_TRUE(succeeds({"g++", "-std=c++17", "-fsyntax-only", "-I" + headers,
                          folder.write("all.cpp", includeAll(headers))}));
    EXPECT_TRUE(
        succeeds({prefix + "/bin/globe-viewer", "--size=160x120", "--screenshot", folder.file("globe.png")}));

    ASSERT_TRUE(succeeds({"cmake", "-S", EXAMPLE_FOLDER, "-B", build, "-DCMAKE_PREFIX_PATH=" + prefix}));
    ASSERT_TRUE(succeeds({"cmake", "--build", build}));
    const support::Process host({build + "/smallest-host", prefix + "/data/sample.earth"});
    EXPECT_TRUE(support::waitUntil([] { return showsLandAndSea("^Smallest.host$"); })) << host.errors();
}
