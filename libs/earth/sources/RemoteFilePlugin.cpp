// Reads osgDB files named by HTTP and HTTPS addresses: models, maps, and the textures and levels that they
// name, with the limits that tile requests have, as the file gate reads a local file's content.
// OpenSceneGraph's own network reader has no limit for a server that takes the connection and then sends
// nothing, and would hold a program for good.

#include "earth/sources/FileGate.h"
#include "earth/sources/HTTPClient.h"
#include "earth/sources/URL.h"

#include <osgDB/FileNameUtils>
#include <osgDB/Registry>

#include <chrono>
#include <optional>

namespace osgEarth {
namespace {

using ReadResult = osgDB::ReaderWriter::ReadResult;

/// The address without its query or fragment, which name no file.
std::string pathOf(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

/// Files that the document names relatively are on the same server, beside it.
osg::ref_ptr<osgDB::Options> optionsBeside(const std::string& url, const osgDB::Options* given)
{
    osg::ref_ptr<osgDB::Options> options =
        given ? static_cast<osgDB::Options*>(given->clone(osg::CopyOp::SHALLOW_COPY)) : new osgDB::Options;
    options->getDatabasePathList().push_front(osgDB::getFilePath(pathOf(url)));
    return options;
}

ReadResult failure(ReadResult::ReadStatus status, const std::string& reason)
{
    ReadResult result(status);
    result.message() = reason;
    return result;
}

/// osgDB asks all the readers that it has for a file, and asks them again after it has loaded another, so
/// one read of an address reaches this reader more than once. A failure is the answer to all those asks:
/// fetching again would double the wait for a server that does not answer, and the server's back-off would
/// then hide the reason.
class RecentFailure
{
public:
    static std::optional<ReadResult> of(const std::string& url)
    {
        const Entry& last = entry();
        if (last.url != url || Clock::now() - last.time > kSameRead)
            return std::nullopt;
        return last.result;
    }

    static ReadResult keep(const std::string& url, const ReadResult& result)
    {
        entry() = {url, result, Clock::now()};
        return result;
    }

private:
    using Clock = std::chrono::steady_clock;
    /// Far longer than osgDB takes between its asks, and far shorter than a user takes to try again.
    static constexpr std::chrono::seconds kSameRead{1};

    struct Entry
    {
        std::string url;
        ReadResult result;
        Clock::time_point time;
    };

    static Entry& entry()
    {
        thread_local Entry last;
        return last;
    }
};

class RemoteFilePlugin : public osgDB::ReaderWriter
{
public:
    RemoteFilePlugin()
    {
        supportsProtocol("http", "Files on web servers");
        supportsProtocol("https", "Files on web servers, over TLS");
    }

    const char* className() const override { return "Web file reader"; }

    /// osgDB asks a reader of a protocol for the pseudo-extension "curl", the name of its own network
    /// reader; a file's own extension names the reader that reads what this one fetches.
    bool acceptsExtension(const std::string& extension) const override
    {
        return osgDB::equalCaseInsensitive(extension, "curl");
    }

    ReadResult readNode(const std::string& url, const Options* options) const override
    {
        return read(url, options, FileGate::Kind::NODE);
    }

    ReadResult readImage(const std::string& url, const Options* options) const override
    {
        return read(url, options, FileGate::Kind::IMAGE);
    }

    ReadResult readObject(const std::string& url, const Options* options) const override
    {
        return read(url, options, FileGate::Kind::OBJECT);
    }

private:
    ReadResult read(const std::string& url, const Options* options, FileGate::Kind kind) const
    {
        if (!URL::isRemote(url))
            return ReadResult::FILE_NOT_HANDLED;
        if (const std::optional<ReadResult> failure = RecentFailure::of(url))
            return *failure;
        ReadResult result = fetchAndRead(url, options, kind);
        return result.success() ? result : RecentFailure::keep(url, result);
    }

    ReadResult fetchAndRead(const std::string& url, const Options* options, FileGate::Kind kind) const
    {
        const std::string extension = osgDB::getLowerCaseFileExtension(pathOf(url));
        if (!osgDB::Registry::instance()->getReaderWriterForExtension(extension))
            return failure(ReadResult::FILE_NOT_HANDLED,
                           "no reader knows the extension \"" + extension + "\"");

        const FetchResult fetched = HTTPClient().get(url);
        if (fetched.status == FetchResult::NOT_FOUND)
            return failure(ReadResult::FILE_NOT_FOUND, fetched.reason);
        if (fetched.status != FetchResult::OK)
            return failure(ReadResult::ERROR_IN_READING_FILE, fetched.reason);
        return FileGate::readContent(fetched.bytes, url, kind, optionsBeside(url, options));
    }
};

const osgDB::RegisterReaderWriterProxy<RemoteFilePlugin> kRegistration;

} // namespace
} // namespace osgEarth
