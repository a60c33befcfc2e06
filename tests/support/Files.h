#pragma once

#include <filesystem>
#include <string>

namespace support {

/// A path in the build folder of the running program, such as "data/sample.earth" or "bin/mesh-lod".
std::string builtFile(const std::string& relativePath);

std::string readFile(const std::string& path);

/// A new, empty folder that is removed with everything in it.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return _path; }
    std::string file(const std::string& name) const { return _path / name; }

    /// Writes a file, with any folders that it needs, and returns its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path _path;
};

} // namespace support
