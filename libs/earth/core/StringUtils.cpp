/*
 * Trims, splits, matches and parses text byte by byte, whatever the locale. Splitting and
 * parseBool() go through trim(), so white space around a piece or a word does not count.
 */
#include "earth/core/StringUtils.h"

#include <algorithm>

namespace osgEarth {

std::string trim(std::string_view text)
{
    constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    // In "  ab " the first is 2 and the last 3, so 3 - 2 + 1 = 2 characters stay. The search from
    // the end must succeed, as the one above did.
    return std::string(text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1));
}

std::string toLower(std::string text)
{
    // Not std::tolower, which some locales apply to the bytes of UTF-8 sequences.
    for (char& letter : text)
        if (letter >= 'A' && letter <= 'Z')
            letter += 'a' - 'A';
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The sizes are compared first, as a longer suffix would wrap the subtraction and make
    // substr() throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void replaceIn(std::string& text, std::string_view pattern, std::string_view replacement)
{
    // An empty pattern is found at every position, so the loop would never end.
    if (pattern.empty())
        return;
    for (auto at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

std::vector<std::string> tokenize(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> tokens;
    for (std::size_t start = 0; start < text.size();) {
        // Without a further delimiter, the piece runs to the end of the text, and start then
        // passes it and ends the loop.
        const std::size_t end = std::min(text.find_first_of(delimiters, start), text.size());
        if (std::string token = trim(text.substr(start, end - start)); !token.empty())
            tokens.push_back(std::move(token));
        start = end + 1;
    }
    return tokens;
}

std::optional<bool> parseBool(std::string_view text)
{
    const std::string word = toLower(trim(text));
    if (word == "true" || word == "yes" || word == "on" || word == "1")
        return true;
    if (word == "false" || word == "no" || word == "off" || word == "0")
        return false;
    return std::nullopt;
}

} // namespace osgEarth
