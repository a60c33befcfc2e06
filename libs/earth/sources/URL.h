#pragma once

#include <string>

/// A location is a path, or an HTTP or HTTPS address.
namespace osgEarth::URL {

bool isRemote(const std::string& location);

/// "host:port"; empty when the address is malformed.
std::string serverOf(const std::string& url);

/// Where a reference in the document at `base` leads. One in a remote document never leads to a local file.
/// Empty when it leads nowhere.
std::string resolve(const std::string& base, const std::string& reference);

/// A text fit for the log: the addresses in it have lost their credentials and query strings.
std::string withoutSecrets(std::string text);

} // namespace osgEarth::URL
