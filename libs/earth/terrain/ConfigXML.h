#pragma once

#include "earth/core/Config.h"

namespace osgEarth {

/// The root element of a document. Attributes and child elements alike become children.
/// Throws std::runtime_error, naming the line, when the text is malformed.
Config configFromXML(const std::string& xml);

/// A document that configFromXML() reads back. Plain values are written as attributes.
std::string configToXML(const Config& config);

} // namespace osgEarth
