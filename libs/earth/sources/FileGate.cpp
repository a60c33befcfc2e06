#include "earth/sources/FileGate.h"

#include "earth/core/Files.h"
#include "earth/core/Notify.h"
#include "earth/core/Plugins.h"
#include "earth/core/Registry.h"
#include "earth/sources/HTTPClient.h"
#include "earth/sources/ModelDamage.h"
#include "earth/sources/ReadCheck.h"
#include "earth/sources/URL.h"

#include <osg/Group>
#include <osgDB/DatabasePager>
#include <osgDB/FileNameUtils>
#include <osgDB/Registry>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace osgEarth::FileGate {
namespace {

using ReadResult = osgDB::ReaderWriter::ReadResult;

/// Set once, before any thread starts, in the process that only checks a read. It starts no other, and
/// fetches nothing: what it checks is the file that it is given.
bool isChecker = false;

const char* const kKindNames[] = {"node", "object", "image"};

/// The read of a file's content that is under way on this thread: the names in it are looked up from there.
struct Context
{
    std::string document; ///< its path or address
    bool remote;
    std::string folder; ///< which holds what is fetched beside a remote file, and its copy
    std::string file;   ///< for a reader that reads only files: the file itself, or the remote file's copy
};

thread_local const Context* current = nullptr;

class ContextScope
{
public:
    explicit ContextScope(const Context& context) : _outer(current) { current = &context; }
    ~ContextScope() { current = _outer; }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    const Context* _outer;
};

ReadResult failure(ReadResult::ReadStatus status, const std::string& reason)
{
    ReadResult result(status);
    result.message() = reason;
    return result;
}

std::string pathOf(const std::string& name)
{
    return URL::isRemote(name) ? name.substr(0, name.find_first_of("?#")) : name;
}

bool isInside(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

bool isRead(ReadResult result)
{
    return result.success() || result.validObject();
}

/// A private folder that holds a copy of a remote file's content under the file's own name, by which its
/// reader knows it, for a reader that reads only files, and what is fetched beside it. Removed with all in
/// it.
class PrivateCopy
{
public:
    PrivateCopy(const std::string& bytes, const std::string& name)
    {
        std::string pattern = (fs::temp_directory_path() / "veltrix-read-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no private folder can be made for it: " + std::string(strerror(errno)));
        _folder = pattern;
        std::string simpleName = osgDB::getSimpleFileName(pathOf(name));
        if (simpleName.empty() || simpleName == "." || simpleName == "..")
            simpleName = "file." + osgDB::getFileExtension(pathOf(name));
        _path = _folder + "/" + simpleName;
        std::ofstream copy(_path, std::ios::binary);
        if (!copy.write(bytes.data(), std::streamsize(bytes.size())) || !copy.flush())
            throw std::runtime_error("it cannot be copied into " + _folder);
    }

    ~PrivateCopy()
    {
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const std::string& folder() const { return _folder; }
    const std::string& path() const { return _path; }

private:
    std::string _folder;
    std::string _path;
};

/// What came of earlier checks, so that a file that is read again, as the pager reads its levels each time
/// they come into view, is checked only once. Empty when it was readable, else why not.
class Verdicts
{
public:
    std::optional<std::optional<std::string>> find(const std::string& key)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        const auto found = _verdicts.find(key);
        if (found == _verdicts.end())
            return std::nullopt;
        return std::optional<std::optional<std::string>>(std::in_place, found->second);
    }

    void keep(const std::string& key, const std::optional<std::string>& verdict)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (_verdicts.size() >= kMostKept)
            _verdicts.clear();
        _verdicts[key] = verdict;
    }

private:
    static constexpr std::size_t kMostKept = 4096;

    std::mutex _mutex;
    std::map<std::string, std::optional<std::string>> _verdicts;
};

Verdicts& verdicts()
{
    static Verdicts kept;
    return kept;
}

/// Unchanged as long as the file is.
std::string identityOf(const std::string& path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return path + '\n' + std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino) + ':' +
           std::to_string(status.st_size) + ':' + std::to_string(status.st_mtim.tv_sec) + '.' +
           std::to_string(status.st_mtim.tv_nsec) + ':' + std::to_string(status.st_ctim.tv_nsec);
}

template <typename Source>
ReadResult readWith(osgDB::ReaderWriter& reader, Kind kind, Source& file, const osgDB::Options* options)
{
    switch (kind) {
    case Kind::NODE:
        return reader.readNode(file, options);
    case Kind::OBJECT:
        return reader.readObject(file, options);
    case Kind::IMAGE:
        return reader.readImage(file, options);
    }
    return ReadResult::NOT_IMPLEMENTED;
}

std::string cannotBeReadAs(const std::string& name)
{
    return "it cannot be read as a ." + osgDB::getLowerCaseFileExtension(pathOf(name)) + " file";
}

std::string withReason(const std::string& text, const std::string& reason)
{
    return reason.empty() ? text : text + ": " + reason;
}

/// Reads the content as both the checking process and this one do: from a stream where the reader takes one,
/// so that what it makes, such as paged levels, names files beside the file and not beside the copy.
ReadResult readBytes(const Context& context, const std::string& bytes, Kind kind, const osgDB::Options* given)
{
    osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension(
        osgDB::getLowerCaseFileExtension(pathOf(context.document)));
    if (!reader)
        return failure(ReadResult::FILE_NOT_HANDLED, "no reader takes such files");
    const osg::ref_ptr<osgDB::Options> options = Registry::cloneOrCreateOptions(given);
    if (!context.remote)
        options->getDatabasePathList().push_front(osgDB::getFilePath(context.document));
    const ContextScope scope(context);
    std::istringstream stream(bytes);
    ReadResult result = readWith(*reader, kind, stream, options);
    return result.status() == ReadResult::NOT_IMPLEMENTED ? readWith(*reader, kind, context.file, options)
                                                          : result;
}

std::optional<std::string> checkInOwnProcess(const std::string& bytes, const Context& context, Kind kind,
                                             const osgDB::Options* options)
{
    // The program keeps its own working folder, which this process may have left since.
    const auto absolute = [&](const std::string& path) {
        return context.remote ? path : fs::absolute(path).string();
    };
    return ReadCheck::run({kKindNames[int(kind)], absolute(context.file), absolute(context.document),
                           context.remote ? "1" : "0", options ? options->getOptionString() : ""},
                          bytes);
}

/// Whether the content is read in a process of its own first: models are, where a damaged file is the
/// likeliest to bring a reader down, and so are pictures read on their own, as some of their readers break
/// down on a damaged file too. A picture that a model names was read with the model in its check.
bool needsCheck(const std::string& name, Kind kind)
{
    if (isChecker)
        return false;
    return kind == Kind::IMAGE ? !current : isModelFormat(osgDB::getLowerCaseFileExtension(pathOf(name)));
}

std::string keyOf(const std::string& bytes, const std::string& name, Kind kind, const osgDB::Options* options)
{
    return std::to_string(std::hash<std::string>()(bytes)) + '\n' + std::to_string(bytes.size()) + '\n' +
           kKindNames[int(kind)] + '\n' + name + '\n' + (options ? options->getOptionString() : "");
}

/// A file that the read of a model names, and that is refused: the reader may say nothing of it.
void warnOfNamed(const std::string& name, const std::string& reason)
{
    if (!isChecker)
        OE_WARN << "Cannot read " << name << ", which " << current->document << " names: " << reason
                << std::endl;
}

bool isPagerThread()
{
    return dynamic_cast<osgDB::DatabasePager::DatabaseThread*>(OpenThreads::Thread::CurrentThread());
}

/// A paged level that cannot be read is left out: an empty node takes its place, once, with a warning. The
/// pager would otherwise ask for it again at every frame, warn each time, and never load the levels behind
/// it, as a paged node loads its children in order.
ReadResult forPager(const ReadResult& result, const std::string& path)
{
    static std::mutex mutex;
    static std::set<std::string> warned;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (warned.size() > 4096)
            warned.clear();
        if (warned.insert(identityOf(path)).second)
            OE_WARN << "Leaving out " << path << ": " << result.message() << std::endl;
    }
    return new osg::Group;
}

/// A name in a remote file leads to a file beside it, on the same server.
std::string fetchBeside(const std::string& name)
{
    if (isChecker)
        return {};
    const std::string url = URL::resolve(current->document, name);
    if (url.empty()) {
        warnOfNamed(name, "it leads to no file beside it");
        return {};
    }
    static std::atomic<int> fetches{0};
    const std::string folder = current->folder + "/" + std::to_string(++fetches);
    std::string path = folder + "/" + osgDB::getSimpleFileName(pathOf(url));
    const FetchResult fetched = HTTPClient().get(url);
    std::error_code error;
    if (fetched.status != FetchResult::OK) {
        warnOfNamed(URL::withoutSecrets(url), fetched.reason);
        return {};
    }
    fs::create_directory(folder, error);
    std::ofstream copy(path, std::ios::binary);
    if (error || !copy.write(fetched.bytes.data(), std::streamsize(fetched.bytes.size())) || !copy.flush()) {
        warnOfNamed(URL::withoutSecrets(url), "it cannot be kept in " + folder);
        return {};
    }
    return path;
}

class Gate : public osgDB::ReadFileCallback
{
public:
    ReadResult readObject(const std::string& name, const osgDB::Options* options) override
    {
        return read(name, options, Kind::OBJECT);
    }

    ReadResult readImage(const std::string& name, const osgDB::Options* options) override
    {
        return read(name, options, Kind::IMAGE);
    }

    ReadResult readNode(const std::string& name, const osgDB::Options* options) override
    {
        return read(name, options, Kind::NODE);
    }

private:
    ReadResult read(const std::string& name, const osgDB::Options* options, Kind kind)
    {
        if (current)
            return readNamed(name, options, kind);
        const ReadResult result = readAnywhere(name, options, kind);
        return result.error() && kind == Kind::NODE && !URL::isRemote(name) && isPagerThread()
                   ? forPager(result, name)
                   : result;
    }

    /// A file that the file being read names.
    ReadResult readNamed(const std::string& name, const osgDB::Options* options, Kind kind)
    {
        if (!current->remote || URL::isRemote(name) || isInside(name, current->folder)) {
            const ReadResult result = readAnywhere(name, options, kind);
            if (result.error())
                warnOfNamed(name, result.message());
            return result;
        }
        if (isChecker)
            return ReadResult::FILE_NOT_FOUND;
        const std::string url = URL::resolve(current->document, name);
        if (url.empty()) {
            warnOfNamed(name, "it leads to no file beside it");
            return ReadResult::FILE_NOT_FOUND;
        }
        return readAnywhere(url, options, kind);
    }

    ReadResult readAnywhere(const std::string& name, const osgDB::Options* options, Kind kind)
    {
        if (URL::isRemote(name))
            return passOn(name, options, kind); // to the remote file reader, which reads what it fetches here
        std::error_code ignored;
        if (fs::is_directory(name, ignored)) // osgDB finds no file there, and readers take it for none
            return failure(ReadResult::ERROR_IN_READING_FILE, "it is a folder");
        const std::string path =
            osgDB::Registry::instance()->findDataFileImplementation(name, options, osgDB::CASE_SENSITIVE);
        if (path.empty())
            return passOn(name, options, kind); // a pseudo-file, or one that its reader finds itself
        if (!needsCheck(path, kind)) {
            // Any other reader that a program calls itself is its own to check, as the map's is.
            if (current && isSpecialFile(path))
                return failure(ReadResult::ERROR_IN_READING_FILE, "it is not a file");
            return passOn(name, options, kind);
        }
        return readLocalModel(path, options, kind);
    }

    ReadResult readLocalModel(const std::string& path, const osgDB::Options* options, Kind kind)
    {
        const FileContent content = readRegularFile(path);
        if (content.failure)
            return failure(ReadResult::ERROR_IN_READING_FILE, content.failure);
        return readContent(content.bytes, path, kind, options);
    }

    ReadResult passOn(const std::string& name, const osgDB::Options* options, Kind kind)
    {
        switch (kind) {
        case Kind::NODE:
            return osgDB::ReadFileCallback::readNode(name, options);
        case Kind::OBJECT:
            return osgDB::ReadFileCallback::readObject(name, options);
        case Kind::IMAGE:
            return osgDB::ReadFileCallback::readImage(name, options);
        }
        return ReadResult::NOT_IMPLEMENTED;
    }
};

/// Sees the names that readers look up before they open them on their own.
class Finder : public osgDB::FindFileCallback
{
public:
    std::string findDataFile(const std::string& name, const osgDB::Options* options,
                             osgDB::CaseSensitivity caseSensitivity) override
    {
        if (current && current->remote && !isInside(name, current->folder))
            return URL::isRemote(name) ? std::string() : fetchBeside(name);
        std::string found =
            osgDB::Registry::instance()->findDataFileImplementation(name, options, caseSensitivity);
        // Outside a read, the caller checks what it opens.
        if (current && !found.empty() && isSpecialFile(found)) {
            warnOfNamed(found, "it is not a file");
            return {};
        }
        return found;
    }
};

struct Installation
{
    Installation()
    {
        osgDB::Registry& registry = *osgDB::Registry::instance();
        registry.setReadFileCallback(new Gate);
        registry.setFindFileCallback(new Finder);
    }
};

const Installation kInstallation;

} // namespace

ReadResult readContent(const std::string& bytes, const std::string& name, Kind kind,
                       const osgDB::Options* options)
{
    const std::string extension = osgDB::getLowerCaseFileExtension(pathOf(name));
    osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension(extension);
    if (!reader)
        return failure(ReadResult::FILE_NOT_HANDLED, extension.empty()
                                                         ? "no reader takes files without an extension"
                                                         : "no reader takes \"." + extension + "\" files");
    const bool checked = needsCheck(name, kind);
    if (!checked) { // what is not checked, such as a remote map, is read as it was before this gate
        std::istringstream stream(bytes);
        ReadResult result = readWith(*reader, kind, stream, options);
        if (result.status() != ReadResult::NOT_IMPLEMENTED)
            return result;
    }
    // Its reader follows the indices as it reads, so an index that leads nowhere may bring down either
    // process.
    if (extension == "obj") {
        if (const std::string damage = damageOfObjText(bytes); !damage.empty())
            return failure(ReadResult::ERROR_IN_READING_FILE, withReason(cannotBeReadAs(name), damage));
    }
    const std::string key = checked ? keyOf(bytes, name, kind, options) : std::string();
    std::optional<std::optional<std::string>> verdict = checked ? verdicts().find(key) : std::nullopt;
    if (verdict && *verdict)
        return failure(ReadResult::ERROR_IN_READING_FILE, withReason(cannotBeReadAs(name), **verdict));
    try {
        const bool remote = URL::isRemote(name);
        const std::optional<PrivateCopy> copy =
            remote ? std::optional<PrivateCopy>(std::in_place, bytes, name) : std::nullopt;
        const Context context{name, remote, copy ? copy->folder() : std::string(),
                              copy ? copy->path() : name};
        if (checked && !verdict) {
            verdict = checkInOwnProcess(bytes, context, kind, options);
            verdicts().keep(key, *verdict);
            if (*verdict)
                return failure(ReadResult::ERROR_IN_READING_FILE,
                               withReason(cannotBeReadAs(name), **verdict));
        }
        ReadResult result = readBytes(context, bytes, kind, options);
        if (isRead(result))
            return result;
        return failure(ReadResult::ERROR_IN_READING_FILE, withReason(cannotBeReadAs(name), result.message()));
    } catch (const std::exception& error) {
        return failure(ReadResult::ERROR_IN_READING_FILE, withReason(cannotBeReadAs(name), error.what()));
    }
}

void runCheck()
{
    isChecker = true;
    ReadCheck::serve([](const std::vector<std::string>& arguments, const std::string& content) {
        constexpr std::size_t kArguments = 5;
        const auto named = arguments.size() == kArguments
                               ? std::find(std::begin(kKindNames), std::end(kKindNames), arguments[0])
                               : std::end(kKindNames);
        if (named == std::end(kKindNames))
            return std::optional<std::string>("the check was asked wrongly");
        const bool remote = arguments[3] == "1";
        const Context context{arguments[2], remote, remote ? osgDB::getFilePath(arguments[1]) : std::string(),
                              arguments[1]};
        const osg::ref_ptr<osgDB::Options> options = new osgDB::Options(arguments[4]);
        ReadResult result = readBytes(context, content, Kind(named - std::begin(kKindNames)), options);
        if (!isRead(result))
            return std::optional<std::string>(result.message());
        // What a program does first with a model, and what trips on the likeliest damage.
        const osg::ref_ptr<osg::Node> model =
            result.getNode() ? result.getNode() : dynamic_cast<osg::Node*>(result.getObject());
        if (model) {
            if (std::string damage = damageOf(*model); !damage.empty())
                return std::optional<std::string>(std::move(damage));
            model->getBound();
        }
        return std::optional<std::string>();
    });
}

} // namespace osgEarth::FileGate
