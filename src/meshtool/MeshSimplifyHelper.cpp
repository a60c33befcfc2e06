#include "meshtool/MeshSimplifyHelper.h"

#include "earth/core/StringUtils.h"
#include "helpers/StringConvUtil.h"
#include "meshtool/LevelFolder.h"
#include "meshtool/MeshTool.h"
#include "meshtool/PagedLevels.h"

#include <osg/Notify>
#include <osg/Timer>
#include <osgDB/ReadFile>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kUnchangedRatioTolerance = 1e-6;

std::vector<LODData> usableLevels(const std::vector<LODData*>& records)
{
    std::vector<LODData> levels;
    for (const LODData* record : records) {
        if (!record) {
            OSG_WARN << "Skipping a level: its record is null" << std::endl;
        } else if (record->level < 0 || record->level > LODData::kHighestLevel) {
            OSG_WARN << "Skipping level " << record->level << ": level numbers run from 0 to "
                     << LODData::kHighestLevel << std::endl;
        } else {
            levels.push_back(*record);
        }
    }
    return levels;
}

osg::ref_ptr<osg::Node> simplify(osg::Node& model, double ratio, const std::string& algorithm,
                                 MeshTool::ISimplifyCallback* callback)
{
    if (std::abs(1.0 - ratio) <= kUnchangedRatioTolerance)
        return &model;
    if (osgEarth::toLower(algorithm) == "vcg") {
        OSG_NOTICE << "Choose VCG simplify algorithm.\n" << std::flush;
        return MeshTool::SimplifyVCG(&model, ratio, callback);
    }
    OSG_NOTICE << "Choose VKT simplify algorithm.\n" << std::flush;
    return MeshTool::SimplifyVTK(&model, ratio, callback);
}

void writeMissingLevels(osg::Node& model, const std::vector<LODData>& levels, const LevelFolder& folder,
                        const std::string& algorithm, MeshTool::ISimplifyCallback* callback)
{
    std::vector<LODData> missing;
    std::copy_if(levels.begin(), levels.end(), std::back_inserter(missing),
                 [&folder](const LODData& level) { return !folder.holds(level.level); });
    if (callback)
        callback->setLevelCount(int(missing.size()));

    const osg::ElapsedTime timer;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (callback)
            callback->setCurrentLevel(int(i));
        if (const osg::ref_ptr<osg::Node> simplified = simplify(model, missing[i].ratio, algorithm, callback))
            folder.write(missing[i].level, *simplified);
    }
    OSG_NOTICE << algorithm << "Algorithm cost time: " << timer.elapsedTime() << "seconds" << std::flush;
}

} // namespace

void MeshSimplifyHelper::run(const std::vector<LODData*>& levels, CString outputFolder,
                             const std::string& algorithm)
{
    const std::string modelFile = StringConvUtil::UnicodeToANSI(_modelPath);
    try {
        const osg::ref_ptr<osg::Node> model = osgDB::readRefNodeFile(modelFile);
        if (!model)
            return;
        if (levels.empty()) {
            _pageLODNode = model;
            return;
        }

        const LevelFolder folder(StringConvUtil::UnicodeToANSI(outputFolder), modelFile);
        const std::vector<LODData> usable = usableLevels(levels);
        // Known before any level is simplified, which can take minutes.
        if (const std::error_code error = folder.creationError()) {
            OSG_WARN << "Cannot make the folder " << folder.path().string() << " for the levels of "
                     << modelFile << ": " << error.message() << std::endl;
        } else {
            writeMissingLevels(*model, usable, folder, algorithm, _callback);
        }
        _pageLODNode = CreatePagedLevels(usable, folder, *model);
    } catch (const std::exception& error) {
        OSG_WARN << "Cannot build the levels of " << modelFile << ": " << error.what() << std::endl;
    }
}
