#pragma once

#include <filesystem>
#include <string>

namespace osg {
class Node;
}

/// The folder that holds one model's levels of detail, as "<level number>.osgb". The caller's thread.
class LevelFolder
{
public:
    /// The folder is named after the model, and made if it is missing.
    LevelFolder(const std::filesystem::path& outputFolder, const std::filesystem::path& modelFile);

    const std::filesystem::path& path() const { return _path; }
    /// Why the folder could not be made, or cannot be written, if so. Nothing can then be written.
    std::error_code creationError() const { return _creationError; }

    std::filesystem::path fileOf(int level) const;
    bool holds(int level) const;
    /// Why the level's file, which the folder holds, cannot be read, as when it was cut short; empty if it
    /// can. It reads the whole file.
    std::string damageOf(int level) const;

    /// Either the whole file appears, and with it go the pieces that interrupted writes of it left, or
    /// nothing does and a warning says why. Another run may write the same level at the same time: the
    /// piece that it is writing stays, and one of the two complete files wins.
    void write(int level, const osg::Node& model) const;

    /// Removes what interrupted writes of a level left, which its complete file makes useless.
    void clearLeftoversOf(int level) const;

private:
    std::filesystem::path _path;
    std::error_code _creationError;
};
