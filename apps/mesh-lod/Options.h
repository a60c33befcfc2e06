#pragma once

#include "meshtool/LODData.h"

#include <filesystem>
#include <string>
#include <vector>

struct Options
{
    std::filesystem::path model;
    std::filesystem::path outputFolder;
    std::string algorithm = "vcg";
    std::vector<LODData> levels;
};

/// Ends the program when the command line is wrong or asks for help.
Options parseOptions(int argc, char** argv);
