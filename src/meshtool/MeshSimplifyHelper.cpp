/*
 * Reads a model, simplifies it once for each level that its folder lacks, and links the level
 * files into a paged LOD. The records are first reduced to usable copies, then compared with the
 * folder, and only the difference is computed. Each level is made from the full model, not from
 * the level before it, so the ratios do not multiply. The linking comes last, because it goes by
 * the files that the folder holds by then.
 */
#include "meshtool/MeshSimplifyHelper.h"

#include "earth/core/StringUtils.h"
#include "helpers/StringConvUtil.h"
#include "meshtool/LevelFolder.h"
#include "meshtool/MeshTool.h"
#include "meshtool/PagedLevels.h"

#include <osg/Notify>
#include <osg/Timer>
#include <osgDB/Registry>

#include <cmath>

namespace {

// With this, a ratio of 0.9999995 counts as unchanged, while 0.999 is simplified.
constexpr double kUnchangedRatioTolerance = 1e-6;

std::vector<LODData> usableLevels(const std::vector<LODData*>& records)
{
    std::vector<LODData> levels;
    // Copies, so that the later steps need no null check. Both 0 and the highest level pass, while
    // -1 is skipped with a warning. The order of the records is kept, and so is a number that
    // occurs twice.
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
    // The model itself, not a copy, so this level keeps the materials that both simplifiers drop.
    // A ratio that is not a number fails this comparison and goes on to the simplifiers, which
    // answer with null.
    if (std::abs(1.0 - ratio) <= kUnchangedRatioTolerance)
        return &model;
    if (osgEarth::toLower(algorithm) == "vcg") {
        OSG_NOTICE << "Choose VCG simplify algorithm.\n" << std::flush;
        return MeshTool::SimplifyVCG(&model, ratio, callback);
    }
    OSG_NOTICE << "Choose VKT simplify algorithm.\n" << std::flush;
    return MeshTool::SimplifyVTK(&model, ratio, callback);
}

/// The levels that the folder lacks, in order, or holds damaged, as a copy that was cut short leaves them. A
/// complete one may still have pieces beside it that a run that was stopped as it wrote the level left, which
/// are cleared.
std::vector<LODData> missingLevels(const std::vector<LODData>& levels, const LevelFolder& folder)
{
    std::vector<LODData> missing;
    for (const LODData& level : levels) {
        // Presence is tested first, so that only a file that is there is examined for damage.
        if (!folder.holds(level.level)) {
            missing.push_back(level);
        } else if (const std::string damage = folder.damageOf(level.level); !damage.empty()) {
            OSG_WARN << "Making level " << level.level << " again, as " << folder.fileOf(level.level).string()
                     << " cannot be read: " << damage << std::endl;
            missing.push_back(level);
        } else {
            folder.clearLeftoversOf(level.level);
        }
    }
    return missing;
}

void writeLevels(osg::Node& model, const std::vector<LODData>& missing, const LevelFolder& folder,
                 const std::string& algorithm, MeshTool::ISimplifyCallback* callback)
{
    // Counts only the levels still to be made. If 0 to 3 are asked for and the folder has 0 and 2,
    // the callback hears of two levels with the indices 0 and 1, not of the level numbers 1 and 3.
    if (callback)
        callback->setLevelCount(int(missing.size()));

    const osg::ElapsedTime timer;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (callback)
            callback->setCurrentLevel(int(i));
        // A null result writes no file, and the loop goes on with the next level.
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
    // The result is assigned only at the two ends of this block, so a run that throws or cannot
    // read the model leaves the result of the run before it.
    try {
        osgDB::Registry& registry = *osgDB::Registry::instance();
        osgDB::ReaderWriter::ReadResult read = registry.readNode(modelFile, registry.getOptions());
        const osg::ref_ptr<osg::Node> model = read.getNode();
        if (!model) {
            OSG_WARN << "Cannot read the model " << modelFile << ": "
                     << (read.message().empty() ? read.statusMessage() : read.message()) << std::endl;
            return;
        }
        // Asks about the request, not about the usable levels: if every record is rejected, the
        // result is a paged LOD without children, not the model.
        if (levels.empty()) {
            _pageLODNode = model;
            return;
        }

        const LevelFolder folder(StringConvUtil::UnicodeToANSI(outputFolder), modelFile);
        const std::vector<LODData> usable = usableLevels(levels);
        const std::vector<LODData> missing = missingLevels(usable, folder);
        // Known before any level is simplified, which can take minutes. Complete levels need no room.
        const std::error_code error = missing.empty() ? std::error_code() : folder.creationError();
        if (error) {
            OSG_WARN << "Cannot write into the folder " << folder.path().string() << " for the levels of "
                     << modelFile << ": " << error.message() << std::endl;
        } else {
            writeLevels(*model, missing, folder, algorithm, _callback);
        }
        // Also reached when the folder could not be written, as levels from an earlier run can
        // still be linked. It takes the usable levels, not just the ones that were missing.
        _pageLODNode = CreatePagedLevels(usable, folder, *model);
    } catch (const std::exception& error) {
        OSG_WARN << "Cannot build the levels of " << modelFile << ": " << error.what() << std::endl;
    }
}
