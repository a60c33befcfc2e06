/*
 * Keeps GLSL pieces unique by name and layers the parts of one program over another's. merge()
 * hands each nearer piece to set(), so programs must be merged from the root towards the drawable
 * for the nearer one to win. sort() comes last, since merging adds new pieces at the end.
 */
#include "earth/shading/ProgramParts.h"

#include <algorithm>
#include <tuple>

namespace osgEarth {
namespace {

auto named(const std::string& name)
{
    return [&name](const ShaderPiece& piece) { return piece.name == name; };
}

} // namespace

bool ShaderPiece::operator<(const ShaderPiece& other) const
{
    return std::tie(name, source, stage, location, order) <
           std::tie(other.name, other.source, other.stage, other.location, other.order);
}

void ProgramParts::set(const ShaderPiece& piece)
{
    // A replaced piece keeps its old place, and with it its turn among functions of equal order.
    const auto former = std::find_if(pieces.begin(), pieces.end(), named(piece.name));
    if (former == pieces.end())
        pieces.push_back(piece);
    else
        *former = piece;
}

void ProgramParts::remove(const std::string& name)
{
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), named(name)), pieces.end());
}

void ProgramParts::merge(const ProgramParts& nearer)
{
    for (const ShaderPiece& piece : nearer.pieces)
        set(piece);
    for (const auto& [name, location] : nearer.attributeLocations)
        attributeLocations[name] = location;
}

void ProgramParts::sort()
{
    // An empty location is less than a set one, which puts shaders first. Locations 1, none, 0
    // become none, 0, 1.
    std::stable_sort(pieces.begin(), pieces.end(), [](const ShaderPiece& a, const ShaderPiece& b) {
        return std::tie(a.location, a.order) < std::tie(b.location, b.order);
    });
}

bool ProgramParts::hasFunctions() const
{
    return std::any_of(pieces.begin(), pieces.end(),
                       [](const ShaderPiece& piece) { return piece.location.has_value(); });
}

bool ProgramParts::operator<(const ProgramParts& other) const
{
    return std::tie(pieces, attributeLocations) < std::tie(other.pieces, other.attributeLocations);
}

} // namespace osgEarth
