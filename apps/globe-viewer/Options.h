#pragma once

#include "earth/geo/Viewpoint.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

/// What the command line asks for. Places are WGS 84, in degrees and metres.
struct Options
{
    struct Model
    {
        std::string file;
        osgEarth::GeoPoint origin;
    };

    struct Circle
    {
        osgEarth::GeoPoint centre;
        double radius = 0.0;
    };

    std::vector<std::string> maps; ///< At least one.
    std::optional<Model> model;
    std::optional<osgEarth::Viewpoint> viewpoint;
    std::optional<Circle> hiddenTerrain;
    int width = 0;
    int height = 0;
    std::string screenshot; ///< Empty for none.
};

/// The options, or, when the help or an error has been printed instead, the exit code.
std::variant<Options, int> parseOptions(int argc, char** argv);

/// A viewpoint as the six numbers that --viewpoint takes.
std::string formatViewpoint(const osgEarth::Viewpoint& viewpoint);
