#pragma once

#include <osg/Image>
#include <osgDB/Options>

#include <string>

namespace osgEarth {

/// The whole of a file, or why it could not be had.
struct FileContent
{
    std::string bytes;
    /// Null when the bytes are the whole file, else the reason, such as "it is not a file".
    const char* failure = nullptr;
};

/// Reads a regular file. A FIFO, a device or a folder is refused at once, as opening one could wait for
/// good. Any thread.
FileContent readRegularFile(const std::string& path);

/// Whether the path leads to something that exists and is neither a file nor a folder: a FIFO, a device or a
/// socket, whose opening can wait for good.
bool isSpecialFile(const std::string& path);

/// Puts the content in place of the file, or makes it, by way of a new file beside it that takes its name
/// once every byte is on the disk, so that it is never seen, or left, half written. Throws std::runtime_error
/// (or std::system_error) with the reason when it cannot; a file that was there is then untouched.
void replaceFile(const std::string& path, const std::string& content);

/// Why replaceFile cannot put a file in the path's place now, or empty when it can: what is there is not a
/// file, or no file can be made beside it, or none may take its name. A file is made beside it, and removed,
/// to find out, so that the answer holds for the folder as it is and for the user as they are.
std::string reasonNotReplaceable(const std::string& path);

/// Writes all of the content to an open file, every write checked, and makes sure that it is on the disk,
/// where a full disk is found out. Throws std::system_error with the reason.
void writeAll(int descriptor, const std::string& content);

/// Whether the path's extension names a format of OpenSceneGraph's own that holds a whole model in one file
/// (.osgb, .osgt, .osgx, .osg, .ive), which encodeModel can write in memory.
bool isWholeModelFormat(const std::string& path);

/// The model, or any object, as a file of the format that the path's extension names would hold it. Throws
/// std::runtime_error with the reason when no writer can make one.
std::string encodeModel(const osg::Object& model, const std::string& path,
                        const osgDB::Options* options = nullptr);

/// Saves the model in place of the file, as replaceFile does, in the format that its extension names.
void replaceModelFile(const osg::Object& model, const std::string& path,
                      const osgDB::Options* options = nullptr);

/// The picture as a file of the kind that the extension (such as "png") names would hold it.
/// Throws std::runtime_error with the reason when no writer can make one.
std::string encodeImage(const osg::Image& image, const std::string& extension);

/// Saves the picture in place of the file, as replaceFile does, in the kind that its extension names.
void replaceImageFile(const osg::Image& image, const std::string& path);

} // namespace osgEarth
