#pragma once

#include <osg/Image>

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

/// The picture as a file of the kind that the extension (such as "png") names would hold it.
/// Throws std::runtime_error with the reason when no writer can make one.
std::string encodeImage(const osg::Image& image, const std::string& extension);

/// Saves the picture in place of the file, as replaceFile does, in the kind that its extension names.
void replaceImageFile(const osg::Image& image, const std::string& path);

} // namespace osgEarth
