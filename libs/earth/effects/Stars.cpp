/*
 * Supplies the stars of the sky, either parsed from a text file or generated from a fixed
 * pseudo-random sequence. Both ways pass right ascension and declination in radians to
 * directionAt() and store the direction it returns. One bad line rejects the whole file, so the
 * caller gets a full list or nothing.
 */
#include "earth/effects/Stars.h"

#include "earth/core/Files.h"
#include "earth/core/Notify.h"
#include "earth/core/StringUtils.h"
#include "earth/effects/Ephemeris.h"

#include <random>
#include <sstream>

namespace osgEarth::Util {
namespace {

std::optional<Star> parseStar(const std::string& line)
{
    // Counted from the end, since most stars have no name.
    const std::vector<std::string> fields = tokenize(line, ",");
    // The indexing from the end below needs at least three fields; a name with commas in it adds
    // fields at the front, where they are not read.
    if (fields.size() < 3)
        return std::nullopt;
    const auto rightAscension = parse<double>(fields.end()[-3]);
    const auto declination = parse<double>(fields.end()[-2]);
    const auto magnitude = parse<float>(fields.back());
    if (!rightAscension || !declination || !magnitude || std::abs(*declination) > 90.0)
        return std::nullopt;
    return Star{directionAt(osg::DegreesToRadians(*rightAscension), osg::DegreesToRadians(*declination)),
                *magnitude};
}

std::nullopt_t refuse(const std::string& path, const std::string& reason)
{
    OE_WARN << "[SimpleSky] Cannot use the star file \"" << path << "\": " << reason << std::endl;
    return std::nullopt;
}

} // namespace

std::optional<std::vector<Star>> readStars(const std::string& path)
{
    const FileContent file = readRegularFile(path);
    if (file.failure)
        return refuse(path, file.failure);
    std::istringstream lines(file.bytes);
    std::vector<Star> stars;
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        const std::optional<Star> star = parseStar(line);
        if (!star)
            return refuse(path, "line " + toString(number) +
                                    " is not \"name, right ascension, declination, magnitude\"");
        stars.push_back(*star);
    }
    return stars;
}

std::vector<Star> makeUpStars()
{
    constexpr int kCount = 5000;
    constexpr double kFaintest = 6.0;
    // Each magnitude has about three times the stars of the one before.
    constexpr double kMagnitudesPerTenfold = 2.0;

    std::mt19937 random;
    const auto fraction = [&random] { return double(random()) / std::mt19937::max(); };
    std::vector<Star> stars;
    for (int rank = 1; rank <= kCount; ++rank) {
        const double rightAscension = 2.0 * osg::PI * fraction();
        // An even spread of the sine gives equal areas of the sky equal chances; an even spread of
        // the angle would crowd the poles.
        const double declination = std::asin(2.0 * fraction() - 1.0);
        // Rank 5000 gets magnitude 6, rank 500 gets 4, and rank 1 gets 6 + 2 * log10(1 / 5000),
        // about -1.4.
        const double magnitude = kFaintest + kMagnitudesPerTenfold * std::log10(double(rank) / kCount);
        stars.push_back({directionAt(rightAscension, declination), float(magnitude)});
    }
    return stars;
}

} // namespace osgEarth::Util
