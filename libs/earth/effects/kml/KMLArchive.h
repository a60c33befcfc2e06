#pragma once

#include <optional>
#include <string>

namespace osgEarth::Drivers {

/// A KML document with the files that it refers to: those in its KMZ archive, or those beside it.
class KMLArchive
{
public:
    explicit KMLArchive(const std::string& file);

    /// Both are empty when the file cannot be read.
    std::optional<std::string> readDocument() const;
    /// The path starts at the document's folder.
    std::optional<std::string> read(const std::string& path) const;

private:
    std::string _folder;
    std::string _document;
};

} // namespace osgEarth::Drivers
