/*
 * Runs MeshSimplifyHelper on a model file in a temporary folder and checks the level files, the
 * paged LOD that names them, the progress and the warnings. The fixture writes a torus of 400
 * triangles and sends OSG's messages to a log; run() passes level records to the helper and
 * returns its result as a PagedLOD. Several tests run twice on one folder and disturb its files in
 * between, to see what a later run reuses, replaces or clears.
 */
#include "meshtool/MeshSimplifyHelper.h"

#include "helpers/StringConvUtil.h"
#include "meshtool/RecordedProgress.h"
#include "support/Files.h"
#include "support/Meshes.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <osg/PagedLOD>
#include <osgDB/FileNameUtils>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>

using namespace support;
using namespace testing;
namespace fs = std::filesystem;

namespace {

/// Collects what goes to OSG's notification stream, which is not the map framework's log.
struct OsgLog : osg::NotifyHandler
{
    // Graver severities have lower numbers in OSG, so WARN and whatever lies below it count as
    // warnings.
    void notify(osg::NotifySeverity severity, const char* message) override
    {
        (severity <= osg::WARN ? warnings : notices) += message;
    }

    std::string notices;
    std::string warnings;
};

/// While it lives, writing beyond a size fails as it does on a full disk.
class FileSizeLimit
{
public:
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead.
    explicit FileSizeLimit(rlim_t bytes) : _formerHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &_former);
        // The hard limit stays as it is, since an unprivileged process could not raise it again
        // afterwards.
        const rlimit limit = {bytes, _former.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        // Lifted before the former handler returns, so that no write can meet the limit while the
        // signal is deadly again.
        setrlimit(RLIMIT_FSIZE, &_former);
        std::signal(SIGXFSZ, _formerHandler);
    }

private:
    rlimit _former{};
    sighandler_t _formerHandler;
};

// Members are set up in the order of their declaration, so folder must come before modelFile, and
// modelFile before helper. The model file is written in the constructor body, after helper was
// built, so helper can read it at the earliest when it runs.
struct MeshSimplifyHelperTest : Test
{
    MeshSimplifyHelperTest()
    {
        osg::setNotifyHandler(log);
        osgDB::writeNodeFile(*model, modelFile);
        helper.setCallback(&progress);
    }

    // The handler is global to OSG and would otherwise go on collecting in later tests.
    ~MeshSimplifyHelperTest() override { osg::setNotifyHandler(new osg::StandardNotifyHandler); }

    osg::ref_ptr<osg::PagedLOD> run(std::vector<LODData> levels, const std::string& algorithm = "vcg")
    {
        // The records point into levels, this function's own copy, so they are valid only until
        // run() returns.
        std::vector<LODData*> records;
        for (LODData& level : levels)
            records.push_back(&level);
        helper.run(records, StringConvUtil::AnsiToUNICODE(folder.file("out/new")), algorithm);
        // Null when the helper's result is the plain model or there is none.
        return dynamic_cast<osg::PagedLOD*>(helper.getPageLODNode().get());
    }

    std::string levelFile(int level) const
    {
        // Only the last extension goes: 泵.v2.osgb gives the folder 泵.v2.
        return folder.file("out/new/泵.v2/" + std::to_string(level) + ".osgb");
    }

    std::size_t trianglesOfLevel(int level) const
    {
        return trianglesOf(*osgDB::readRefNodeFile(levelFile(level))).size();
    }

    const osg::ref_ptr<OsgLog> log = new OsgLog;
    const TempFolder folder;
    const osg::ref_ptr<osg::Geode> model = torus(10, {1000, 2000, 30}); // 400 triangles
    const std::string modelFile = folder.file("泵.v2.osgb");
    RecordedProgress progress;
    MeshSimplifyHelper helper{StringConvUtil::AnsiToUNICODE(modelFile).c_str()};
};

TEST_F(MeshSimplifyHelperTest, WritesTheLevelsAndNamesThemInAPagedLodAroundTheModel)
{
    // The records come in reverse order to show that ranges and names follow the level number.
    // Ratio 1.0000005 counts as 1, so level 0 is a copy of the model file, while level 1 keeps
    // 0.25 * 400 = 100 triangles.
    const auto lod = run({{1, 0.25, 500, 100000}, {0, 1.0000005, 0, 500}});

    ASSERT_TRUE(lod);
    EXPECT_EQ(lod->getNumChildren(), 0U);
    EXPECT_THAT(lod->getRangeList(), ElementsAre(Pair(0, 500), Pair(500, 100000)));
    EXPECT_EQ(lod->getFileName(0), levelFile(0));
    EXPECT_EQ(lod->getFileName(1), levelFile(1));
    EXPECT_LT((lod->getCenter() - osg::Vec3(1000, 2000, 30)).length(), 0.01);
    EXPECT_EQ(lod->getRadius(), model->getBound().radius());

    EXPECT_EQ(readFile(levelFile(0)), readFile(modelFile));
    EXPECT_EQ(trianglesOfLevel(1), 100U);
    EXPECT_EQ(progress.levelCount, 2);
    // Position 1 is the copied level, which reports no progress, so only position 0 is seen.
    EXPECT_THAT(progress.levelsSeen, ElementsAre(0)) << "the place in the list, not the level number";
    EXPECT_EQ(progress.currentLevel, 1);
    EXPECT_THAT(log->notices,
                MatchesRegex("Choose VCG simplify algorithm.\nvcgAlgorithm cost time: .*seconds"));
    EXPECT_EQ(log->warnings, "");
}

TEST_F(MeshSimplifyHelperTest, ReusesTheFilesOfAnEarlierRun)
{
    run({{0, 0.5, 0, 500}});
    const auto lod = run({{0, 0.1, 0, 700}, {1, 0.1, 700, 900}});

    EXPECT_EQ(progress.levelCount, 1);
    // The old file stands, with 0.5 * 400 = 200 triangles and not the 40 that ratio 0.1 asks for.
    // The ranges below are the new ones all the same.
    EXPECT_EQ(trianglesOfLevel(0), 200U);
    EXPECT_EQ(trianglesOfLevel(1), 40U);
    EXPECT_THAT(lod->getRangeList(), ElementsAre(Pair(0, 700), Pair(700, 900)));
}

TEST_F(MeshSimplifyHelperTest, MakesAgainALevelThatWasCutShortWithOneWarning)
{
    run({{0, 0.5, 0, 500}, {1, 0.1, 500, 900}});
    const std::string whole = readFile(levelFile(1));
    for (const std::size_t kept : {std::size_t(0), whole.size() / 2}) {
        folder.write("out/new/泵.v2/1.osgb", whole.substr(0, kept));
        log->warnings.clear();
        run({{0, 0.5, 0, 500}, {1, 0.1, 500, 900}});

        EXPECT_EQ(progress.levelCount, 1);
        EXPECT_EQ(trianglesOfLevel(1), 40U);
        EXPECT_THAT(log->warnings, StartsWith("Making level 1 again, as " + levelFile(1) +
                                              " cannot be read: it cannot be read as a .osgb file"));
        // One line break means one message, so the failed read must not add a warning of its own.
        EXPECT_EQ(std::count(log->warnings.begin(), log->warnings.end(), '\n'), 1) << log->warnings;
    }
}

TEST_F(MeshSimplifyHelperTest, ChoosesTheAlgorithmByName)
{
    int level = 0;
    for (const auto& [name, isVcg] :
         {std::pair{"Vcg", true}, {"vtk", false}, {"vcglib", false}, {"", false}}) {
        progress.texts.clear();
        // A new level number each time keeps a run from reusing the file of the one before, which
        // would leave nothing to simplify.
        run({{level++, 0.5, 0, 500}}, name);
        EXPECT_EQ(progress.texts.at(0) == "Initializing simplification", isVcg) << name;
    }
}

TEST_F(MeshSimplifyHelperTest, GivesTheModelForNoLevelsAndKeepsItsResultWhenTheModelIsGone)
{
    EXPECT_FALSE(run({}));
    const osg::ref_ptr<osg::Node> result = helper.getPageLODNode();
    ASSERT_TRUE(result);
    EXPECT_EQ(trianglesOf(*result), trianglesOf(*model));

    fs::remove(modelFile);
    run({{0, 0.5, 0, 500}});
    EXPECT_EQ(helper.getPageLODNode(), result);
    EXPECT_FALSE(fs::exists(folder.file("out")));

    MeshSimplifyHelper withoutPath(nullptr);
    withoutPath.run({}, StringConvUtil::AnsiToUNICODE(folder.path()), "vcg");
    EXPECT_FALSE(withoutPath.getPageLODNode());
}

TEST_F(MeshSimplifyHelperTest, SkipsBadLevelsAndBridgesTheGapsWithTheSmallestFile)
{
    const auto lod =
        run({{-1, 0.5, 0, 1}, {0, 1.0, 0, 10}, {1, NAN, 10, 20}, {3, 0.1, 20, 30}, {2000000000, 0.5, 0, 1}});

    // Level 1 has no usable ratio and level 2 was not asked for, yet the list needs an entry for
    // each number up to 3. The range from 0 to 0 is empty, so OSG never picks these two entries;
    // they name level 3, the smallest file.
    EXPECT_THAT(lod->getRangeList(), ElementsAre(Pair(0, 10), Pair(0, 0), Pair(0, 0), Pair(20, 30)));
    EXPECT_EQ(lod->getFileName(1), levelFile(3));
    EXPECT_FALSE(fs::exists(levelFile(1)));
    EXPECT_THAT(log->warnings, AllOf(HasSubstr("level -1"), HasSubstr("level 2000000000")));

    helper.run({nullptr}, StringConvUtil::AnsiToUNICODE(folder.path()), "vcg");
    EXPECT_THAT(log->warnings, HasSubstr("null"));
}

TEST_F(MeshSimplifyHelperTest, LeavesNoFileAndNoEntryWhenTheDiskFillsUp)
{
    // Ratio 1 copies the model file, so 100 bytes fail near the start, and a limit one byte below
    // the file's size fails at the very end.
    for (const rlim_t room : {rlim_t(100), rlim_t(fs::file_size(modelFile) - 1)}) {
        log->warnings.clear();
        std::optional<FileSizeLimit> limit(room);
        const auto lod = run({{0, 1.0, 0, 500}});
        limit.reset();

        EXPECT_EQ(lod->getNumFileNames(), 0U);
        EXPECT_TRUE(fs::is_empty(fs::path(levelFile(0)).parent_path()));
        EXPECT_THAT(log->warnings, HasSubstr(levelFile(0) + ": File too large"));
    }
}

TEST_F(MeshSimplifyHelperTest, StopsBeforeAnyWorkWhenTheFolderCannotBeMade)
{
    folder.write("out", "a file where the folder should be");
    const auto lod = run({{0, 0.5, 0, 500}, {1, 0.1, 500, 900}});

    EXPECT_THAT(progress.percents, IsEmpty());
    EXPECT_EQ(lod->getNumFileNames(), 0U);
    EXPECT_EQ(log->warnings, "Cannot write into the folder " + folder.file("out/new/泵.v2") +
                                 " for the levels of " + modelFile + ": Not a directory\n");
}

TEST_F(MeshSimplifyHelperTest, ARunClearsWhatInterruptedWritesOfItsLevelsLeftButNotWhatAnotherRunWrites)
{
    run({{0, 0.5, 0, 500}});
    const fs::path levels = fs::path(levelFile(0)).parent_path();
    const std::string inLevels = "out/new/泵.v2/";
    // Level 0 is complete already, and is not written again.
    const char* stale[] = {"1.partial-1.osgb", "1.partial-42.osgb", "0.partial-3.osgb"};
    // Level 10 only begins with the digit of level 1, and level 2 is not part of the run below.
    const char* kept[] = {"10.partial-1.osgb", "2.partial-1.osgb", "1.partial-7.osgb"};
    for (const char* name : stale)
        folder.write(inLevels + name, "cut");
    for (const char* name : kept)
        folder.write(inLevels + name, "not this level's, or still being written");
    // Another run writes this one: it holds the lock until it is done.
    const int beingWritten = open(folder.file(inLevels + kept[2]).c_str(), O_RDONLY);
    // A flock belongs to the open file and not to the process, so this descriptor can hold off the
    // helper within the same process.
    ASSERT_EQ(flock(beingWritten, LOCK_EX), 0);
    const char* folderNamedLikeOne = "1.partial-9.osgb";
    fs::create_directory(levels / folderNamedLikeOne);

    run({{0, 0.5, 0, 500}, {1, 0.1, 500, 900}});
    close(beingWritten);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(levels))
        left.push_back(entry.path().filename());
    EXPECT_THAT(left,
                UnorderedElementsAre("0.osgb", "1.osgb", kept[0], kept[1], kept[2], folderNamedLikeOne));
    EXPECT_EQ(trianglesOfLevel(1), 40U);
}

TEST_F(MeshSimplifyHelperTest, RefusesAModelFileWhoseTrianglesNameCornersItLacks)
{
    // Its bound alone would read far past the end of its vertices.
    const GLuint stray[] = {0, 1, 2000000000};
    model->getDrawable(0)->asGeometry()->addPrimitiveSet(new osg::DrawElementsUInt(GL_TRIANGLES, 3, stray));
    osgDB::writeNodeFile(*model, modelFile);

    EXPECT_EQ(run({{0, 0.5, 0, 500}}), nullptr);
    EXPECT_THAT(log->warnings, HasSubstr("Cannot read the model " + modelFile + ": it cannot be read as a ." +
                                         osgDB::getLowerCaseFileExtension(modelFile) +
                                         " file: a geometry's "
                                         "primitives name corners beyond its"));
    EXPECT_FALSE(fs::exists(folder.file("out/new")));
}

} // namespace
