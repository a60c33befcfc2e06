#include "meshtool/LevelFolder.h"

#include <osg/Node>
#include <osg/Notify>
#include <osgDB/Registry>

#include <cerrno>
#include <random>

namespace fs = std::filesystem;

namespace {

/// A name that no other run uses. It keeps the extension, by which osgDB chooses the format.
fs::path temporaryNameFor(fs::path file)
{
    const std::string extension = file.extension();
    return file.replace_extension(".partial-" + std::to_string(std::random_device()()) + extension);
}

std::error_code writeModel(const osg::Node& model, const fs::path& file)
{
    osgDB::Registry& registry = *osgDB::Registry::instance();
    errno = 0; // osgDB's own message does not tell a full disk from a missing permission
    if (registry.writeNode(model, file, registry.getOptions()).success())
        return {};
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

/// What an interrupted write of the same file left; a complete file makes it useless.
void removePartialsOf(const fs::path& file)
{
    const std::string prefix = file.stem().string() + ".partial-";
    std::error_code error;
    for (fs::directory_iterator entry(file.parent_path(), error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const fs::path name = entry->path().filename();
        if (name.string().rfind(prefix, 0) == 0 && name.extension() == file.extension()) {
            std::error_code ignored;
            fs::remove(entry->path(), ignored);
        }
    }
}

/// Later runs reuse whatever bears a level's name, so a file gets that name only once it is complete.
std::error_code writeWhole(const osg::Node& model, const fs::path& file)
{
    const fs::path partial = temporaryNameFor(file);
    std::error_code error = writeModel(model, partial);
    if (!error)
        fs::rename(partial, file, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
    } else {
        removePartialsOf(file);
    }
    return error;
}

} // namespace

LevelFolder::LevelFolder(const fs::path& outputFolder, const fs::path& modelFile)
    : _path(outputFolder / modelFile.stem())
{
    fs::create_directories(_path, _creationError);
}

fs::path LevelFolder::fileOf(int level) const
{
    return _path / (std::to_string(level) + ".osgb");
}

bool LevelFolder::holds(int level) const
{
    std::error_code ignored;
    return fs::is_regular_file(fileOf(level), ignored);
}

void LevelFolder::write(int level, const osg::Node& model) const
{
    const std::error_code error = _creationError ? _creationError : writeWhole(model, fileOf(level));
    if (error)
        OSG_WARN << "Cannot write " << fileOf(level).string() << ": " << error.message() << std::endl;
}
