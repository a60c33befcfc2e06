#pragma once

#include <osgDB/ReaderWriter>

#include <string>

/// The one way by which osgDB reads files in a process that loads this library: a model that a user names,
/// a map's models, the levels that the pager loads, and every file that any of them names in turn, such as
/// materials and textures. It stands on osgDB's registry as its read-file and find-file callbacks from the
/// moment the library is loaded; a host that puts a callback of its own there should pass reads on to it.
///
/// - A local file is read only when it is a regular file. Any other, such as a FIFO or a device, whose
///   opening or reading could wait for good, is refused at once with the reason; a folder is said to be one.
/// - A model's content, or a picture's that is read on its own, is read whole, read once in a process of its
///   own, which a reader that breaks down on a damaged file takes down alone, and only then read here, from
///   the same bytes.
/// - The names in a remote file are fetched beside it, with the HTTP client's limits, and never looked up
///   on this machine.
/// - A paged read, which the pager would try at every frame, warns once for a file that it cannot read.
///
/// Any thread.
namespace osgEarth::FileGate {

enum class Kind
{
    NODE,
    OBJECT,
    IMAGE
};

/// Reads the whole content of a file, which the caller has already, as the reader of the name's extension
/// reads such a file. The name is the file's path or address, from which the names in it lead.
osgDB::ReaderWriter::ReadResult readContent(const std::string& bytes, const std::string& name, Kind kind,
                                            const osgDB::Options* options);

/// The body of the program that reads models in a process of its own, for readContent().
[[noreturn]] void runCheck();

} // namespace osgEarth::FileGate
