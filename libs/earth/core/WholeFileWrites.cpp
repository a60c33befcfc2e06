#include "earth/core/Files.h"

#include <osgDB/FileNameUtils>
#include <osgDB/Registry>

#include <exception>

namespace osgEarth {
namespace {

using WriteResult = osgDB::ReaderWriter::WriteResult;

/// Sees every model and picture that any program or test of ours writes to a file by way of osgDB, and makes
/// it in memory first, so that it takes the file's place whole or not at all: a file written straight onto
/// its target is half written, or empty, when the disk fills or a limit is met, and the former one is lost.
/// Formats whose writers cannot write to memory (such as OBJ, which writes its materials beside it), and the
/// map files, which their writer replaces whole itself, are written as osgDB would. Any thread.
class WholeFileWrites : public osgDB::WriteFileCallback
{
public:
    WriteResult writeObject(const osg::Object& object, const std::string& file,
                            const osgDB::Options* options) override
    {
        if (!isWholeModelFormat(file) || osgDB::containsServerAddress(file))
            return osgDB::WriteFileCallback::writeObject(object, file, options);
        return replace([&] { replaceModelFile(object, file, options); });
    }

    WriteResult writeNode(const osg::Node& node, const std::string& file,
                          const osgDB::Options* options) override
    {
        if (!isWholeModelFormat(file) || osgDB::containsServerAddress(file))
            return osgDB::WriteFileCallback::writeNode(node, file, options);
        return replace([&] { replaceModelFile(node, file, options); });
    }

    WriteResult writeImage(const osg::Image& image, const std::string& file,
                           const osgDB::Options* options) override
    {
        if (osgDB::containsServerAddress(file))
            return osgDB::WriteFileCallback::writeImage(image, file, options);
        std::string bytes;
        try {
            bytes = encodeImage(image, osgDB::getLowerCaseFileExtension(file));
        } catch (const std::exception&) {
            // No writer that works in memory: osgDB's own message tells why.
            return osgDB::WriteFileCallback::writeImage(image, file, options);
        }
        return replace([&] { replaceFile(file, bytes); });
    }

private:
    template <typename Write>
    static WriteResult replace(const Write& write)
    {
        try {
            write();
            return WriteResult::FILE_SAVED;
        } catch (const std::exception& error) {
            return WriteResult(error.what());
        }
    }
};

/// Set as the library is loaded, ahead of any write.
struct Installation
{
    Installation() { osgDB::Registry::instance()->setWriteFileCallback(new WholeFileWrites); }
} const kInstallation;

} // namespace
} // namespace osgEarth
