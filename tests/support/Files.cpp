#include "support/Files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace support {

std::string builtFile(const std::string& relativePath)
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / relativePath;
}

std::string readFile(const std::string& path)
{
    std::ostringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

TempFolder::TempFolder()
{
    std::string name = fs::temp_directory_path() / "veltrix-XXXXXX";
    if (!mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), name);
    _path = name;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::remove_all(_path, ignored);
}

std::string TempFolder::write(const std::string& name, const std::string& content) const
{
    const fs::path target = _path / name;
    fs::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << content;
    return target;
}

} // namespace support
