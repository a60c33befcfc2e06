#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace osgEarth {

/// Without the white space at both ends.
std::string trim(std::string_view text);
std::string toLower(std::string text);
bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

/// Replaces every occurrence; a replacement is not searched again.
void replaceIn(std::string& text, std::string_view pattern, std::string_view replacement);

/// Splits at any of the delimiters, trims the pieces and drops the empty ones.
std::vector<std::string> tokenize(std::string_view text, std::string_view delimiters);

/// "true", "yes", "on" or "1", and their opposites, in any case.
std::optional<bool> parseBool(std::string_view text);

/// Reads a string, a bool or a finite decimal number, whatever the locale.
/// Empty when the text is anything else, or the number does not fit the type.
template <typename T>
std::optional<T> parse(std::string_view text)
{
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        return parseBool(text);
    } else {
        const std::string digits = trim(text);
        const char* const first = digits.data() + (startsWith(digits, "+") ? 1 : 0);
        const char* const last = digits.data() + digits.size();
        T number{};
        const auto [end, error] = std::from_chars(first, last, number);
        if (error != std::errc() || end != last || !std::isfinite(double(number)))
            return std::nullopt;
        return number;
    }
}

/// The shortest text that parse() reads back as the same value.
template <typename T>
std::string toString(const T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buffer[32];
        return {buffer, std::to_chars(buffer, std::end(buffer), value).ptr};
    } else {
        return value;
    }
}

} // namespace osgEarth
