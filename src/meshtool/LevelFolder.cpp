#include "meshtool/LevelFolder.h"

#include "earth/core/Files.h"

#include <fcntl.h>
#include <osg/Node>
#include <osg/Notify>
#include <osgDB/Registry>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <random>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

/// A name that no other run uses. It keeps the extension, by which osgDB chooses the format.
fs::path temporaryNameFor(fs::path file)
{
    const std::string extension = file.extension();
    return file.replace_extension(".partial-" + std::to_string(std::random_device()()) + extension);
}

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

/// Whether the path still names the file that is open, and has been neither removed nor replaced.
bool namesOpenFile(const fs::path& path, int descriptor)
{
    struct stat named = {}, open = {};
    return stat(path.c_str(), &named) == 0 && fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

/// A file of its own, under a temporary name, on which this run holds an advisory lock for as long as it
/// lives. The lock tells other runs on the same folder that the file is being written, not left over.
class LockedPartial
{
public:
    explicit LockedPartial(const fs::path& file)
    {
        // Another run may take the file for a left-over between its creation and its lock, and remove it.
        for (int attempt = 0; attempt < kAttempts && _descriptor < 0 && !_error; ++attempt) {
            _path = temporaryNameFor(file);
            _descriptor = open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (_descriptor < 0) {
                if (errno != EEXIST)
                    _error = lastError();
            } else if (flock(_descriptor, LOCK_EX) != 0) {
                _error = lastError();
            } else if (!namesOpenFile(_path, _descriptor)) {
                close(std::exchange(_descriptor, -1));
            }
        }
        if (_descriptor < 0 && !_error)
            _error = std::make_error_code(std::errc::file_exists);
    }

    ~LockedPartial()
    {
        if (_descriptor >= 0)
            close(_descriptor);
    }

    LockedPartial(const LockedPartial&) = delete;
    LockedPartial& operator=(const LockedPartial&) = delete;

    const fs::path& path() const { return _path; }
    int descriptor() const { return _descriptor; }
    std::error_code error() const { return _error; }

private:
    static constexpr int kAttempts = 10;

    fs::path _path;
    int _descriptor = -1;
    std::error_code _error;
};

/// Made in memory and written to the open file with every write checked, as osgDB's own writes to a file are
/// not, and its message does not tell a full disk from a missing permission.
std::error_code writeModel(const osg::Node& model, const LockedPartial& partial)
{
    try {
        osgEarth::writeAll(
            partial.descriptor(),
            osgEarth::encodeModel(model, partial.path(), osgDB::Registry::instance()->getOptions()));
        return {};
    } catch (const std::system_error& error) {
        return error.code();
    } catch (const std::bad_alloc&) {
        return std::make_error_code(std::errc::not_enough_memory);
    } catch (const std::exception&) {
        return std::make_error_code(std::errc::io_error);
    }
}

/// Removes the file if it is a plain file that no run holds locked: what an interrupted write left.
void removeIfAbandoned(const fs::path& path)
{
    // Not blocking, so that a FIFO of that name cannot stop the run; not following a link out of the folder.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status = {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        flock(descriptor, LOCK_EX | LOCK_NB) == 0 && namesOpenFile(path, descriptor))
        unlink(path.c_str());
    close(descriptor);
}

/// What interrupted writes of the same file left; a complete file makes them useless.
void removeAbandonedPartialsOf(const fs::path& file)
{
    const std::string prefix = file.stem().string() + ".partial-";
    std::error_code error;
    for (fs::directory_iterator entry(file.parent_path(), error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        const fs::path name = entry->path().filename();
        if (name.string().rfind(prefix, 0) == 0 && name.extension() == file.extension())
            removeIfAbandoned(entry->path());
    }
}

/// Later runs reuse whatever bears a level's name, so a file gets that name only once it is complete.
std::error_code writeWhole(const osg::Node& model, const fs::path& file)
{
    const LockedPartial partial(file);
    std::error_code error = partial.error();
    if (!error)
        error = writeModel(model, partial);
    if (!error)
        fs::rename(partial.path(), file, error);
    if (error) {
        std::error_code ignored;
        if (!partial.error())
            fs::remove(partial.path(), ignored);
    } else {
        removeAbandonedPartialsOf(file);
    }
    return error;
}

} // namespace

LevelFolder::LevelFolder(const fs::path& outputFolder, const fs::path& modelFile)
    : _path(outputFolder / modelFile.stem())
{
    fs::create_directories(_path, _creationError);
    // A folder that an earlier run made, perhaps as another user, may be there and still take no files.
    if (!_creationError && faccessat(AT_FDCWD, _path.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        _creationError = lastError();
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

std::string LevelFolder::damageOf(int level) const
{
    osgDB::Registry& registry = *osgDB::Registry::instance();
    osgDB::ReaderWriter::ReadResult result = registry.readNode(fileOf(level), registry.getOptions());
    if (result.validNode())
        return {};
    return result.message().empty() ? "it holds no model" : result.message();
}

void LevelFolder::clearLeftoversOf(int level) const
{
    removeAbandonedPartialsOf(fileOf(level));
}

void LevelFolder::write(int level, const osg::Node& model) const
{
    const std::error_code error = _creationError ? _creationError : writeWhole(model, fileOf(level));
    if (error)
        OSG_WARN << "Cannot write " << fileOf(level).string() << ": " << error.message() << std::endl;
}
