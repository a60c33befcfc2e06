/*
 * Turns the command line into Options with CLI11. Each --level runs addLevel during the parsing;
 * its fields go through readField, and the first broken rule throws a CLI::ValidationError. That
 * is a ParseError, so parseOptions catches it together with CLI11's own complaints and ends the
 * program, and its caller gets only options that passed.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

namespace {

/// A share of a millionth keeps one triangle of a model of a million, which is as far as a level can go.
constexpr double kSmallestRatio = 1e-6;

/// Reads up to the next colon; false unless all of that is a number that fits.
template <typename Number>
bool readField(std::istream& fields, Number& number)
{
    std::string field;
    std::getline(fields, field, ':');
    const char* end = field.data() + field.size();
    // from_chars takes no leading blank or plus sign and stops at the first character that it
    // cannot use, so 1x leaves stop short of end. An empty field is an error too.
    const auto [stop, error] = std::from_chars(field.data(), end, number);
    return error == std::errc() && stop == end;
}

void addLevel(std::vector<LODData>& levels, const std::string& text)
{
    const auto require = [&text](bool condition, const std::string& complaint) {
        if (!condition)
            throw CLI::ValidationError("--level " + text, complaint);
    };
    LODData level;
    std::istringstream fields(text);
    // The fourth read must reach the end of the text: in 1:0.25:500:100000: it stops at the last
    // colon, eof is not set, and the level is refused.
    require(readField(fields, level.level) && readField(fields, level.ratio) &&
                readField(fields, level.minRange) && readField(fields, level.maxRange) && fields.eof(),
            "expected NUMBER:RATIO:MIN:MAX, such as 1:0.25:500:100000");
    require(level.level >= 0 && level.level <= LODData::kHighestLevel,
            "NUMBER must be from 0 to " + std::to_string(LODData::kHighestLevel));
    // Written as what must hold, so that a NaN, which from_chars accepts, fails here and in the
    // next check.
    require(level.ratio >= kSmallestRatio && level.ratio <= 1.0, "RATIO must be from 0.000001 to 1");
    require(level.minRange < level.maxRange, "MIN must be less than MAX");
    require(std::none_of(levels.begin(), levels.end(),
                         [&level](const LODData& other) { return other.level == level.level; }),
            "another level has the same NUMBER");
    levels.push_back(level);
}

} // namespace

Options parseOptions(int argc, char** argv)
{
    Options options;
    CLI::App app("Builds paged levels of detail for a model. Level files that are already there are reused.",
                 "mesh-lod");
    app.add_option("MODEL", options.model, "A model file that OpenSceneGraph reads")->required();
    app.add_option("OUTPUT_FOLDER", options.outputFolder,
                   "Gets <model name>.osgb, and the levels as <model name>/<NUMBER>.osgb")
        ->required();
    app.add_option("--algorithm", options.algorithm, "Which library simplifies")
        ->check(CLI::IsMember({"vcg", "vtk"}, CLI::ignore_case))
        ->capture_default_str();
    app.add_option_function<std::string>(
           "--level", [&options](const std::string& text) { addLevel(options.levels, text); },
           "Keeps the share RATIO of the triangles, and is shown at distances from MIN to MAX; repeatable. "
           "NUMBER is from 0 to " +
               std::to_string(LODData::kHighestLevel) + ", RATIO from 0.000001 to 1")
        ->type_name("NUMBER:RATIO:MIN:MAX")
        ->trigger_on_parse()
        ->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help comes this way too, with code 0; CLI11's various error codes all become
        // EXIT_FAILURE.
        std::exit(app.exit(error) == 0 ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    return options;
}
