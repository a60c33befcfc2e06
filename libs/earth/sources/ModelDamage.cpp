/*
 * Looks for indices that point past the end of the data they refer to, in a loaded scene graph or
 * in the text of an OBJ file. For a graph, a visitor compares each geometry's vertex count with
 * the reach of its primitives and the length of its per-vertex arrays. For text, one pass counts
 * the listed data and a second checks the corners of faces, lines and points against those counts.
 * Both report the first problem found, or an empty string.
 */
#include "earth/sources/ModelDamage.h"

#include <osg/Geometry>
#include <osg/NodeVisitor>

#include <algorithm>
#include <charconv>

namespace osgEarth {
namespace {

/// The number of vertices that the primitives reach, one past the highest.
unsigned reachOf(const osg::PrimitiveSet& primitives)
{
    if (const osg::DrawElements* elements = primitives.getDrawElements()) {
        unsigned reach = 0;
        for (unsigned i = 0; i < elements->getNumIndices(); ++i)
            reach = std::max(reach, elements->index(i) + 1);
        return elements->getNumIndices() == 0 ? 0 : reach;
    }
    // The runs follow one another from the first vertex, so their lengths add up: first 2 with
    // runs of 3 and 4 reaches 9. Negative values count as zero, and the final cap keeps a sum too
    // large for unsigned from being cut down to a small one.
    if (const auto* lengths = dynamic_cast<const osg::DrawArrayLengths*>(&primitives)) {
        unsigned long reach = unsigned(std::max(lengths->getFirst(), 0));
        for (const GLsizei length : *lengths)
            reach += unsigned(std::max(length, 0));
        return unsigned(std::min<unsigned long>(reach, ~0U));
    }
    if (const auto* arrays = dynamic_cast<const osg::DrawArrays*>(&primitives)) {
        if (arrays->getCount() <= 0)
            return 0;
        // First 4 with count 6 reaches 10. The sum is made in unsigned, as it could overflow an
        // int.
        return unsigned(std::max(arrays->getFirst(), 0)) + unsigned(arrays->getCount());
    }
    return 0;
}

std::string damageOf(const osg::Geometry& geometry)
{
    const osg::Array* vertices = geometry.getVertexArray();
    // Without a vertex array the count is 0, so any primitive that reaches a vertex is reported.
    const unsigned count = vertices ? vertices->getNumElements() : 0;
    for (const osg::ref_ptr<osg::PrimitiveSet>& primitives : geometry.getPrimitiveSetList()) {
        if (!primitives)
            return "a geometry has a missing list of primitives";
        if (reachOf(*primitives) > count)
            return "a geometry's primitives name corners beyond its " + std::to_string(count) + " vertices";
    }
    // Only arrays bound per vertex need an entry for each one; an overall binding may hold a
    // single normal or colour.
    for (const osg::Array* array : {geometry.getNormalArray(), geometry.getColorArray(),
                                    geometry.getSecondaryColorArray(), geometry.getFogCoordArray()}) {
        if (array && array->getBinding() == osg::Array::BIND_PER_VERTEX && array->getNumElements() < count)
            return "a geometry has fewer normals or colours than vertices";
    }
    for (const osg::ref_ptr<osg::Array>& array : geometry.getTexCoordArrayList()) {
        if (array && array->getNumElements() < count)
            return "a geometry has fewer texture coordinates than vertices";
    }
    return {};
}

class DamageFinder : public osg::NodeVisitor
{
public:
    // Children that are switched off or out of range are visited too, since they may be drawn
    // later.
    DamageFinder() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}

    void apply(osg::Geometry& geometry) override
    {
        if (damage.empty())
            damage = damageOf(static_cast<const osg::Geometry&>(geometry));
    }

    std::string damage;
};

/// The words of one line, in turn.
class Words
{
public:
    explicit Words(std::string_view line) : _rest(line) {}

    std::string_view next()
    {
        // When no word is left, npos is cut to the size and the word comes out empty, which
        // callers take as the end of the line. Carriage returns count as spaces, so they never
        // stick to the last word.
        const std::size_t start = std::min(_rest.find_first_not_of(" \t\r"), _rest.size());
        const std::size_t end = std::min(_rest.find_first_of(" \t\r", start), _rest.size());
        const std::string_view word = _rest.substr(start, end - start);
        _rest.remove_prefix(end);
        return word;
    }

private:
    std::string_view _rest;
};

/// How many of each the file lists so far: positions, texture coordinates and normals.
struct ObjCounts
{
    // The order is that of the fields in a corner, and of the numbers that kindOfList() returns.
    long long of[3] = {0, 0, 0};
};

/// Whether one corner of a face, as "1", "1/2", "1//3" or "-1/-1/-1", names only what the file lists.
/// Negative indices count back from what has been listed so far, positive ones reach all that the file lists.
bool isSoundCorner(std::string_view corner, const ObjCounts& sofar, const ObjCounts& total)
{
    for (int kind = 0; kind < 3 && !corner.empty(); ++kind) {
        const std::size_t slash = std::min(corner.find('/'), corner.size());
        const std::string_view index = corner.substr(0, slash);
        corner.remove_prefix(std::min(slash + 1, corner.size()));
        // In "1//3" the second field is empty and is skipped, so 3 is checked as a normal. The
        // position may not be left out.
        if (index.empty() && kind > 0)
            continue;
        long long value = 0;
        const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), value);
        // The whole field must be a number, and 0 names nothing because OBJ indices start at 1.
        if (error != std::errc() || end != index.data() + index.size() || value == 0)
            return false;
        // With four positions listed so far, -4 is the first of them and -5 is refused.
        if (value > 0 ? value > total.of[kind] : -value > sofar.of[kind])
            return false;
    }
    return true;
}

template <typename Visit>
void forEachLine(std::string_view text, Visit visit)
{
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        visit(number, text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

int kindOfList(std::string_view word)
{
    if (word == "v")
        return 0;
    if (word == "vt")
        return 1;
    return word == "vn" ? 2 : -1;
}

} // namespace

std::string damageOfObjText(std::string_view text)
{
    // The totals must be complete before any corner is checked, as a face may name a vertex listed
    // further down.
    ObjCounts total;
    forEachLine(text, [&](std::size_t, std::string_view line) {
        if (const int kind = kindOfList(Words(line).next()); kind >= 0)
            ++total.of[kind];
    });
    ObjCounts sofar;
    std::string damage;
    forEachLine(text, [&](std::size_t number, std::string_view line) {
        Words words(line);
        const std::string_view first = words.next();
        if (const int kind = kindOfList(first); kind >= 0) {
            // Counting goes on line by line, so a negative index is measured against what stands
            // above its own line.
            ++sofar.of[kind];
        } else if (damage.empty() && (first == "f" || first == "l" || first == "p")) {
            for (std::string_view corner = words.next(); !corner.empty(); corner = words.next())
                if (!isSoundCorner(corner, sofar, total)) {
                    damage = "line " + std::to_string(number) + " names the corner \"" + std::string(corner) +
                             "\", beyond what the file lists";
                    break;
                }
        }
    });
    return damage;
}

std::string damageOf(osg::Node& model)
{
    DamageFinder finder;
    model.accept(finder);
    return finder.damage;
}

} // namespace osgEarth
