// mesh-lod: builds paged levels of detail for a model file, as a host application would.

#include "MadeFolders.h"
#include "Options.h"
#include "ProgressBar.h"
#include "TriangleCount.h"
#include "earth/core/Files.h"
#include "earth/core/Plugins.h"
#include "helpers/StringConvUtil.h"
#include "meshtool/MeshSimplifyHelper.h"

#include <fcntl.h>
#include <osg/PagedLOD>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgDB/Registry>
#include <osgDB/WriteFile>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

std::ostream& complain()
{
    return std::cerr << "mesh-lod: ";
}

fs::path pagedFileFor(const Options& options)
{
    fs::path file = options.outputFolder / options.model.stem().concat(".osgb");
    std::error_code eitherIsMissing;
    if (fs::equivalent(file, options.model, eitherIsMissing))
        throw std::runtime_error(file.string() + " is the model itself: choose another output folder");
    return file;
}

/// Fails now, and not after the simplifying, when the folder cannot take the files. It is not made yet, so
/// that a run that fails later leaves nothing behind.
void checkOutputFolder(const fs::path& folder)
{
    std::error_code ignored;
    fs::path existing = fs::absolute(folder);
    while (!fs::exists(existing, ignored) && existing != existing.root_path())
        existing = existing.parent_path();

    std::error_code error;
    if (!fs::is_directory(existing, ignored))
        error = std::make_error_code(std::errc::not_a_directory);
    else if (faccessat(AT_FDCWD, existing.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        error = {errno, std::generic_category()};
    if (error)
        throw std::runtime_error("cannot write into " + folder.string() + ": " + error.message());
}

/// Fails now, and not after the simplifying, when the paged file cannot take the place of what bears its
/// name. A folder that is not made yet can take it.
void checkPagedFilePlace(const fs::path& file)
{
    std::error_code ignored;
    if (!fs::exists(file.parent_path().empty() ? "." : file.parent_path(), ignored))
        return;
    if (const std::string reason = osgEarth::reasonNotReplaceable(file); !reason.empty())
        throw std::runtime_error("cannot write " + file.string() + ": " + reason);
}

/// Read before any folder is made or any level simplified, so that a model that cannot be simplified is
/// refused at once and leaves nothing behind.
osg::ref_ptr<osg::Node> readModel(const fs::path& file)
{
    osgDB::Registry& registry = *osgDB::Registry::instance();
    osgDB::ReaderWriter::ReadResult result = registry.readNode(file.string(), registry.getOptions());

    const std::string failure = "cannot load the model " + file.string() + ": ";
    if (!osgDB::containsServerAddress(file.string()) && !osgDB::fileExists(file.string()))
        throw std::runtime_error(failure + "file not found");
    // A reader that finds no geometry may still say that it has read the file.
    if (!result.success() && !result.validNode())
        throw std::runtime_error(failure + osgEarth::reasonForNoModel(file.string(), result));
    if (!result.validNode() || !result.getNode()->getBound().valid())
        throw std::runtime_error(failure + "there is nothing in it to draw");
    if (countTriangles(*result.getNode()) == 0)
        throw std::runtime_error(failure + "there are no triangles in it to simplify");
    return result.getNode();
}

/// Hands the model that has been read already to the builder, which reads it by its name: a second read
/// would take as long again, and over the network could give something else. Other reads go on to the
/// callback that was there, through which every read passes.
class ReadOnce : public osgDB::ReadFileCallback
{
public:
    ReadOnce(std::string file, osg::Node& model, osgDB::ReadFileCallback* next)
        : _file(std::move(file)), _model(&model), _next(next)
    {}

    osgDB::ReaderWriter::ReadResult readNode(const std::string& file, const osgDB::Options* options) override
    {
        if (file == _file)
            return _model.get();
        return _next ? _next->readNode(file, options) : osgDB::ReadFileCallback::readNode(file, options);
    }

private:
    const std::string _file;
    const osg::ref_ptr<osg::Node> _model;
    const osg::ref_ptr<osgDB::ReadFileCallback> _next;
};

osg::ref_ptr<osg::PagedLOD> buildLevels(Options options, osg::Node& model)
{
    std::vector<LODData*> records;
    records.reserve(options.levels.size());
    for (LODData& level : options.levels)
        records.push_back(&level);

    ProgressBar progressBar;
    MeshSimplifyHelper helper(StringConvUtil::AnsiToUNICODE(options.model).c_str());
    helper.setCallback(&progressBar);
    osgDB::Registry& registry = *osgDB::Registry::instance();
    const osg::ref_ptr<osgDB::ReadFileCallback> every = registry.getReadFileCallback();
    registry.setReadFileCallback(new ReadOnce(options.model.string(), model, every));
    helper.run(records, StringConvUtil::AnsiToUNICODE(options.outputFolder), options.algorithm);
    registry.setReadFileCallback(every);
    if (!helper.getPageLODNode())
        throw std::runtime_error("cannot read the model " + options.model.string());
    return static_cast<osg::PagedLOD*>(helper.getPageLODNode().get());
}

/// Prints the level's file and its number of triangles, or complains and returns false.
bool reportLevel(const osg::PagedLOD& lod, int level)
{
    const auto child = unsigned(level);
    if (child >= lod.getNumRanges() || lod.getMinRange(child) == lod.getMaxRange(child)) {
        complain() << "level " << level << " could not be made\n";
        return false;
    }
    const std::string& file = lod.getFileName(child);
    const osg::ref_ptr<osg::Node> model = osgDB::readRefNodeFile(file);
    if (!model) {
        complain() << "cannot read " << file << ": delete it to have level " << level << " made again\n";
        return false;
    }
    const std::size_t triangles = countTriangles(*model);
    if (triangles == 0) {
        complain() << "level " << level << " has no triangles left: delete " << file
                   << " and give the level a larger RATIO\n";
        return false;
    }
    std::cout << "level " << level << ": " << file << ", " << triangles << " triangles\n";
    return true;
}

/// Names the levels relative to the paged file, so that it opens from anywhere and its folder can be moved.
void writePagedFile(osg::PagedLOD& lod, const fs::path& file)
{
    for (unsigned child = 0; child < lod.getNumFileNames(); ++child)
        lod.setFileName(child, fs::path(lod.getFileName(child)).lexically_relative(file.parent_path()));
    try {
        osgEarth::replaceModelFile(lod, file);
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot write " + file.string() + ": " + error.what());
    }
    std::cout << "paged LOD: " << file.string() << '\n';
}

/// The levels, and the paged file that leads to them, or what the run made taken away again.
bool buildAll(const Options& options, const fs::path& pagedFile, const MadeFolders& made)
{
    const osg::ref_ptr<osg::Node> model = readModel(options.model);
    const osg::ref_ptr<osg::PagedLOD> lod = buildLevels(options, *model);
    bool complete = true;
    for (const LODData& level : options.levels)
        complete &= reportLevel(*lod, level.level);
    if (!complete && made.any())
        return false; // a paged file would lead to levels that are about to go
    if (lod->getNumFileNames() > 0)
        writePagedFile(*lod, pagedFile);
    return complete;
}

bool run(const Options& options)
{
    const fs::path pagedFile = pagedFileFor(options);
    checkOutputFolder(options.outputFolder);
    // An earlier run may have left the levels' own folder, which this run may have to add to.
    const fs::path levelsFolder = options.outputFolder / options.model.stem();
    std::error_code ignored;
    if (std::any_of(options.levels.begin(), options.levels.end(), [&](const LODData& level) {
            return !fs::exists(levelsFolder / (std::to_string(level.level) + ".osgb"), ignored);
        }))
        checkOutputFolder(levelsFolder);
    checkPagedFilePlace(pagedFile);

    const MadeFolders made(levelsFolder);
    made.removeOnInterruption();
    try {
        if (buildAll(options, pagedFile, made))
            return true;
    } catch (...) {
        made.removeAll();
        throw;
    }
    made.removeAll();
    if (made.any())
        complain() << "removed " << made.outermost().string() << ", which this run made\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // The module's notices would run into the report.
    if (osg::getNotifyLevel() == osg::NOTICE)
        osg::setNotifyLevel(osg::WARN);
    // A file-size limit is then a failed write, which is reported and leaves the former file, rather than an
    // end of the program with a file half written.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return run(parseOptions(argc, argv)) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        complain() << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
