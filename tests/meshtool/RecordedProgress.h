/*
 * Records every progress report it receives, with the value of currentLevel at that moment, so
 * that tests can check them afterwards.
 */
#pragma once

#include "meshtool/ISimplifyCallback.h"

#include <set>
#include <string>
#include <vector>

struct RecordedProgress : MeshTool::ISimplifyCallback
{
    void progress(int percent, const char* text) override
    {
        percents.push_back(percent);
        texts.emplace_back(text);
        levelsSeen.insert(currentLevel);
    }

    std::vector<int> percents;
    std::vector<std::string> texts;
    std::set<int> levelsSeen;
};
