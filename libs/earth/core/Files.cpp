#include "earth/core/Files.h"

#include "earth/core/Registry.h"
#include "earth/core/StringUtils.h"

#include <fcntl.h>
#include <osgDB/FileNameUtils>
#include <osgDB/Registry>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace osgEarth {
namespace {

/// Closes on every path, but lets the normal path see the result of the close.
struct Descriptor
{
    explicit Descriptor(int value) : value(value) {}
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int release() { return std::exchange(value, -1); }

    int value;
};

/// Appends what is left to read, within the room that the text has when the file is as large as it was.
/// False on a failure of the disk.
bool readRest(int descriptor, std::string& bytes)
{
    std::vector<char> chunk(std::size_t(1) << 16);
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
        if (got == 0)
            return true;
        if (got > 0)
            bytes.append(chunk.data(), std::size_t(got));
        else if (errno != EINTR)
            return false;
    }
}

void throwUnless(bool succeeded)
{
    if (!succeeded)
        throw std::system_error(errno, std::generic_category());
}

osgDB::ReaderWriter* imageWriterFor(const std::string& extension)
{
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension(extension);
    return writer && (writer->supportedFeatures() & osgDB::ReaderWriter::FEATURE_WRITE_IMAGE) ? writer
                                                                                              : nullptr;
}

/// The name of a file of this process's own beside the target, which no other file has.
std::string draftNameFor(const fs::path& target, const char* kind)
{
    return target.string() + "." + toString(getpid()) + "-" + toString(Registry::instance()->createUID()) +
           kind;
}

/// Whether a file in a folder that keeps its files for their owners (as /tmp does) belongs to someone else:
/// another file cannot then take its name.
bool isKeptForAnother(const fs::path& target)
{
    struct stat file = {}, folder = {};
    return ::geteuid() != 0 && ::stat(target.c_str(), &file) == 0 &&
           ::stat(target.parent_path().c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
           file.st_uid != ::geteuid() && folder.st_uid != ::geteuid();
}

/// The option by which OpenSceneGraph's writers of its own formats tell text from binary in a stream, where
/// no file name says which.
osg::ref_ptr<osgDB::Options> streamOptionsFor(const std::string& extension, const osgDB::Options* options)
{
    osg::ref_ptr<osgDB::Options> local =
        options ? static_cast<osgDB::Options*>(options->clone(osg::CopyOp::SHALLOW_COPY))
                : new osgDB::Options;
    local->setPluginStringData("fileType", extension == "osgt"   ? "Ascii"
                                           : extension == "osgx" ? "XML"
                                                                 : "Binary");
    return local;
}

} // namespace

void writeAll(int descriptor, const std::string& content)
{
    for (std::size_t written = 0; written < content.size();) {
        const ssize_t put = ::write(descriptor, content.data() + written, content.size() - written);
        throwUnless(put > 0 || (put < 0 && errno == EINTR));
        written += std::size_t(std::max<ssize_t>(put, 0));
    }
    throwUnless(::fsync(descriptor) == 0);
}

FileContent readRegularFile(const std::string& path)
{
    // What is checked is what is read: one descriptor serves both, so that nothing can be put in the file's
    // place in between. It is opened without waiting, as opening a FIFO would wait for a writer.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.value < 0)
        return {{}, errno == ENOENT || errno == ENOTDIR ? "there is no such file" : "it cannot be read"};

    struct stat status = {};
    if (::fstat(file.value, &status) != 0 || !S_ISREG(status.st_mode))
        return {{}, S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a file"};
    FileContent content;
    // Room for all of it at once, as growing a large text step by step would need it twice over, and for a
    // line end that a reader may add.
    content.bytes.reserve(std::size_t(status.st_size) + 1);
    if (!readRest(file.value, content.bytes))
        return {{}, "it cannot be read"};
    return content;
}

bool isSpecialFile(const std::string& path)
{
    std::error_code missing;
    const fs::file_status status = fs::status(path, missing);
    return fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

void replaceFile(const std::string& path, const std::string& content)
{
    // Renaming onto a link would put the file in the link's place, not in that of the file it leads to.
    const fs::path target = fs::weakly_canonical(fs::absolute(path));
    const fs::file_status former = fs::status(target);
    if (fs::exists(former) && !fs::is_regular_file(former))
        throw std::runtime_error("it is not a file");

    const fs::path draft = draftNameFor(target, "");
    Descriptor file(::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    throwUnless(file.value >= 0);
    try {
        if (fs::exists(former))
            fs::permissions(draft, former.permissions());
        writeAll(file.value, content);
        throwUnless(::close(file.release()) == 0);
        std::error_code error;
        fs::rename(draft, target, error);
        if (error)
            throw std::system_error(error);
    } catch (...) {
        std::remove(draft.c_str());
        throw;
    }
}

std::string reasonNotReplaceable(const std::string& path)
{
    std::error_code error;
    const fs::path target = fs::weakly_canonical(fs::absolute(path), error);
    if (error)
        return error.message();
    const fs::file_status former = fs::status(target, error);
    if (fs::is_directory(former))
        return "it is a folder";
    if (fs::exists(former) && !fs::is_regular_file(former))
        return "it is not a file"; // opening a FIFO to write would wait for a reader
    if (isKeptForAnother(target))
        return "it belongs to another user, and only its owner may replace it in that folder";
    const std::string probe = draftNameFor(target, ".probe");
    const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return std::error_code(errno, std::generic_category()).message();
    ::close(descriptor);
    ::unlink(probe.c_str());
    return {};
}

bool isWholeModelFormat(const std::string& path)
{
    const std::string extension = osgDB::getLowerCaseFileExtension(path);
    return extension == "osgb" || extension == "osgt" || extension == "osgx" || extension == "osg" ||
           extension == "ive";
}

std::string encodeModel(const osg::Object& model, const std::string& path, const osgDB::Options* options)
{
    const std::string extension = osgDB::getLowerCaseFileExtension(path);
    osgDB::ReaderWriter* writer = osgDB::Registry::instance()->getReaderWriterForExtension(extension);
    if (!writer)
        throw std::runtime_error("models cannot be written as ." + extension);
    std::ostringstream bytes;
    const osg::ref_ptr<osgDB::Options> local = streamOptionsFor(extension, options);
    const osg::Node* node = model.asNode();
    const osgDB::ReaderWriter::WriteResult result =
        node ? writer->writeNode(*node, bytes, local.get()) : writer->writeObject(model, bytes, local.get());
    if (!result.success())
        throw std::runtime_error(result.message().empty() ? "models cannot be written as ." + extension
                                                          : result.message());
    if (!bytes)
        throw std::runtime_error("there is not enough memory to write it");
    return bytes.str();
}

void replaceModelFile(const osg::Object& model, const std::string& path, const osgDB::Options* options)
{
    replaceFile(path, encodeModel(model, path, options));
}

std::string encodeImage(const osg::Image& image, const std::string& extension)
{
    osgDB::ReaderWriter* writer = imageWriterFor(extension);
    if (!writer)
        throw std::runtime_error("pictures cannot be written as ." + extension);
    std::ostringstream bytes;
    const osgDB::ReaderWriter::WriteResult result = writer->writeImage(image, bytes, nullptr);
    if (!result.success())
        throw std::runtime_error(result.message().empty() ? "pictures cannot be written as ." + extension
                                                          : result.message());
    return bytes.str();
}

void replaceImageFile(const osg::Image& image, const std::string& path)
{
    replaceFile(path, encodeImage(image, osgDB::getLowerCaseFileExtension(path)));
}

} // namespace osgEarth
