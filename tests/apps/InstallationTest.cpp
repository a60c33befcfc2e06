#include "platform/WindowPicture.h"
#include "support/Desktop.h"
#include "support/Process.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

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

const std::filesystem::path kSourceFolder = std::filesystem::path(EXAMPLE_FOLDER).parent_path().parent_path();

/// The installed headers that need a package's headers beyond OpenSceneGraph's, as the README says.
const std::set<std::string> kHeadersNeedingVtkOrGdal = {
    "meshtool/vtkOSGReader.h",        "meshtool/vtkOSGWriter.h",       "earth/sources/GDALSupport.h",
    "earth/sources/GDALTileSource.h", "earth/sources/RasterColours.h", "earth/sources/RasterHeights.h",
    "earth/effects/kml/Ground.h",     "earth/effects/kml/KMLIcons.h",  "earth/effects/kml/KMLItem.h",
    "earth/effects/kml/KMLReader.h",  "earth/effects/kml/KMLShape.h"};

/// Includes for every installed header, in two files: those that need VTK or GDAL, and the others.
std::pair<std::string, std::string> includesOfEveryHeader(const std::filesystem::path& root)
{
    std::string others, needing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string header = entry.path().lexically_relative(root);
        if (entry.path().extension() == ".h")
            (kHeadersNeedingVtkOrGdal.count(header) ? needing : others) += "#include <" + header + ">\n";
    }
    return {others, needing};
}

/// The first block of a language in the README's section on hosts, whose text holds the subject.
std::string readmeHostBlock(const std::string& language, const std::string& subject = "")
{
    const std::string readme = support::readFile(kSourceFolder / "README.md");
    const std::string opening = "```" + language + "\n";
    for (std::size_t start = readme.find(opening, readme.find("## In a host")); start != std::string::npos;
         start = readme.find(opening, start)) {
        start += opening.size();
        const std::string block = readme.substr(start, readme.find("```", start) - start);
        if (block.find(subject) != std::string::npos)
            return block;
    }
    return {};
}

std::string readmeHostProgram()
{
    return readmeHostBlock("cpp");
}

/// A host that hands a model through the module's VTK classes, which it finds as the README says.
constexpr const char* kVtkHost = R"(#include <meshtool/vtkOSGReader.h>
#include <meshtool/vtkOSGWriter.h>

#include <vtkPolyData.h>

int main()
{
    vtkSmartPointer<vtkOSGReader> reader = vtkSmartPointer<vtkOSGReader>::New();
    vtkSmartPointer<vtkOSGWriter> writer = vtkSmartPointer<vtkOSGWriter>::New();
    writer->SetInputConnection(reader->GetOutputPort());
    writer->Update();
    return reader->GetOutput()->GetNumberOfPoints() == 0 ? 0 : 1;
}
)";

/// The files under the folder that name the folder that the package was built from.
std::vector<std::string> filesNamingTheSources(const std::filesystem::path& folder)
{
    std::vector<std::string> naming;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_directory() ? entry.path().filename() == "CMakeFiles"
                                 : support::readFile(entry.path()).find(kSourceFolder) != std::string::npos)
            naming.push_back(entry.path());
    return naming;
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

/// One use of a symbol, as the dynamic linker bound it: the file that uses it and the file that defines it.
struct Binding
{
    std::string user;
    std::string definer;
};

/// Runs a program with every symbol bound as it starts, so that the dynamic linker reports all that it binds
/// into files named after the run.
support::Process runReportingBindings(const support::TempFolder& folder, const std::string& run,
                                      const std::vector<std::string>& command)
{
    std::vector<std::string> withReport = {"env", "LD_BIND_NOW=1", "LD_DEBUG=bindings",
                                           "LD_DEBUG_OUTPUT=" + folder.file(run)};
    withReport.insert(withReport.end(), command.begin(), command.end());
    return support::Process(withReport);
}

/// What the reports of a run say that the uses of a symbol were bound to.
std::vector<Binding> bindingsOf(const support::TempFolder& folder, const std::string& run,
                                const std::string& symbol)
{
    static const std::regex kLine(R"(binding file (.+) \[\d+\] to (.+) \[\d+\]: normal symbol `([^']+)')");
    std::vector<Binding> bindings;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
        if (file.path().stem() != run) // the linker adds the process number
            continue;
        std::ifstream report(file.path());
        std::smatch match;
        for (std::string line; std::getline(report, line);)
            if (line.find(symbol) != std::string::npos && std::regex_search(line, match, kLine) &&
                match[3] == symbol)
                bindings.push_back({match[1], match[2]});
    }
    return bindings;
}

/// Whether a path names the library, of any version.
bool isLibrary(const std::string& path, const std::string& name)
{
    return std::filesystem::path(path).filename().string().rfind(name, 0) == 0;
}

/// Whether OSG's code and the module's own use the map framework's notification stream, and whether the X
/// library, and the GL driver when the program draws, ask for a window's size through the platform library.
testing::AssertionResult bindsTheModulesDefinitions(const support::TempFolder& folder, const std::string& run,
                                                    bool draws)
{
    std::string wrong;
    const auto describe = [&](const Binding& binding) {
        wrong += "\n  " + binding.user + " to " + binding.definer;
    };

    const std::vector<Binding> notify = bindingsOf(folder, run, "_ZN3osg6notifyENS_14NotifySeverityE");
    for (const Binding& binding : notify)
        if (!isLibrary(binding.definer, "libveltrix_earth.so"))
            describe(binding);
    const bool osgUsesIt = std::any_of(notify.begin(), notify.end(), [](const Binding& binding) {
        return isLibrary(binding.user, "libosg.so");
    });

    // The platform library's own use is its way to the X library's definition.
    bool driverUsesIt = false;
    for (const Binding& binding : bindingsOf(folder, run, "XGetGeometry")) {
        if (isLibrary(binding.user, "libveltrix_platform.so"))
            continue;
        if (!isLibrary(binding.definer, "libveltrix_platform.so"))
            describe(binding);
        driverUsesIt = driverUsesIt || !isLibrary(binding.user, "libX11.so");
    }

    if (!wrong.empty())
        return testing::AssertionFailure() << run << " bound" << wrong;
    if (!osgUsesIt || (draws && !driverUsesIt))
        return testing::AssertionFailure()
               << run << " reported no use by " << (osgUsesIt ? "a GL driver" : "OSG");
    return testing::AssertionSuccess();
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
    EXPECT_EQ(host.errors(), "") << "a host has nothing to be told of a good map";

    // What keeps it from starting is said in one message.
    const std::pair<std::vector<std::string>, const char*> failures[] = {
        {{build + "/smallest-host"}, "Usage: smallest-host MAP.earth\n"},
        {{"env", "DISPLAY=:77", build + "/smallest-host", prefix + "/data/sample.earth"},
         "smallest-host: cannot open a window: no display answers, or it takes no more clients\n"}};
    for (const auto& [command, message] : failures) {
        support::Process failing(command);
        EXPECT_EQ(failing.wait(), 1) << message;
        EXPECT_EQ(failing.errors(), message);
    }
}

TEST(Installation, HoldsOnlyDataAndHeadersThatCompileAsTheReadmeSays)
{
    const support::TempFolder folder;
    const std::string prefix = folder.file("installed");
    ASSERT_TRUE(succeeds({"cmake", "--install", support::builtFile(""), "--prefix", prefix}));
    for (const char* data : {"data", "System"})
        EXPECT_THAT(filesNamingTheSources(prefix + "/" + data), testing::IsEmpty()) << data;

    const std::string headers = prefix + "/include/veltrix";
    const auto [others, needing] = includesOfEveryHeader(headers);
    EXPECT_TRUE(
        succeeds({"g++", "-std=c++17", "-fsyntax-only", "-I" + headers, folder.write("others.cpp", others)}));
    // Where Debian 12 puts the two packages' headers.
    EXPECT_TRUE(succeeds({"g++", "-std=c++17", "-fsyntax-only", "-I" + headers, "-I/usr/include/gdal",
                          "-I/usr/include/vtk-9.1", folder.write("needing.cpp", needing)}));

    EXPECT_EQ(readmeHostProgram(), support::readFile(std::string(EXAMPLE_FOLDER) + "/main.cpp"))
        << "the example is built and run as the README shows it";
}

TEST(Installation, ServesAHostOfTheVtkClassesThatFindsVtkAsTheReadmeSays)
{
    const support::TempFolder folder;
    const std::string prefix = folder.file("installed"), build = folder.file("build");
    ASSERT_TRUE(succeeds({"cmake", "--install", support::builtFile(""), "--prefix", prefix}));
    const std::string findVtk = readmeHostBlock("cmake", "find_package(VTK");
    ASSERT_THAT(findVtk, testing::HasSubstr("COMPONENTS"));
    folder.write("host/main.cpp", kVtkHost);
    folder.write("host/CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(VtkHost CXX)\n"
                                        "find_package(VeltrixGlobe 1.0 REQUIRED)\n"
                                        "add_executable(my-host main.cpp)\n" +
                                            findVtk);
    ASSERT_TRUE(succeeds({"cmake", "-S", folder.file("host"), "-B", build, "-DCMAKE_PREFIX_PATH=" + prefix}));
    ASSERT_TRUE(succeeds({"cmake", "--build", build}));
    EXPECT_TRUE(succeeds({build + "/my-host"}));
}

// OSG's one log stream, which two threads can corrupt, and the X library's window size, which leaves a
// destroyed window's unwritten, must lose to the module's in every program that links the module, however it
// names its libraries and whether it calls the layers or not.
TEST(Installation, GivesEveryHostThatLinksItTheModulesLogStreamAndWindowSize)
{
    support::usePrivateDesktop();
    const support::TempFolder folder;
    const std::string prefix = folder.file("installed here"), hosts = folder.file("hosts");
    ASSERT_TRUE(succeeds({"cmake", "--install", support::builtFile(""), "--prefix", prefix}));
    for (const auto& [source, build] :
         {std::pair(EXAMPLE_FOLDER, folder.file("example")), std::pair(LINKED_HOSTS_FOLDER, hosts)}) {
        ASSERT_TRUE(succeeds({"cmake", "-S", source, "-B", build, "-DCMAKE_PREFIX_PATH=" + prefix}));
        ASSERT_TRUE(succeeds({"cmake", "--build", build}));
    }

    {
        const support::Process host = runReportingBindings(
            folder, "smallest-host", {folder.file("example/smallest-host"), prefix + "/data/sample.earth"});
        ASSERT_TRUE(support::waitUntil([] { return showsLandAndSea("^Smallest.host$"); })) << host.errors();
    }
    EXPECT_TRUE(bindsTheModulesDefinitions(folder, "smallest-host", true));

    struct Run
    {
        std::string name;
        std::vector<std::string> command;
        bool draws;
    };
    const std::vector<Run> runs = {
        {"factory-host", {hosts + "/factory-host"}, true},
        {"osg-first-host", {hosts + "/osg-first-host"}, true},
        {"mesh-lod", {prefix + "/bin/mesh-lod", "--help"}, false},
        {"globe-viewer",
         {prefix + "/bin/globe-viewer", "--size=160x120", "--screenshot", folder.file("globe.png")},
         true},
    };
    for (const Run& run : runs) {
        support::Process program = runReportingBindings(folder, run.name, run.command);
        EXPECT_EQ(program.wait(), 0) << run.name << ": " << program.errors();
        EXPECT_TRUE(bindsTheModulesDefinitions(folder, run.name, run.draws));
    }
}
