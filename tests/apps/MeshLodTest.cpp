/*
 * Runs the built mesh-lod program as a separate process on small models, and checks its exit
 * status, its two output streams and the files it leaves. The fixture writes a ring of 1600
 * triangles into a folder of its own, and run() starts the program in that folder, so that
 * arguments can use relative names. Two tests load the written paged file into an offscreen viewer
 * and compare its pictures with those of the single level files. The others bring about bad input,
 * failed writes, an interrupt or a locked folder, and look at the messages and at what remains on
 * disk.
 */
#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/Meshes.h"
#include "support/OffscreenViewer.h"
#include "support/Process.h"
#include "support/WaitUntil.h"

#include <gmock/gmock.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osgDB/ObjectWrapper>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <osgUtil/SmoothingVisitor>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

using namespace support;
using namespace testing;

namespace {

// Far from the origin on purpose of the ranges: an eye near the model is some 5800 units from the
// origin, beyond the 900 at which the furthest level ends. Ranges measured from the origin would
// therefore show nothing.
const osg::Vec3d kCentre(5000, -3000, 200);

// What a finished run leaves to check. The status is as Process::wait() gives it, so a run ended
// by an interrupt shows as 128 plus the signal's number.
struct Outcome
{
    int status;
    std::string output;
    std::string errors;
};

struct MeshLod : Test
{
    MeshLod()
    {
        const osg::ref_ptr<osg::Geode> model = torus(20, kCentre); // 1600 triangles
        // Gives the ring normals, so that the levels are made from a model that has more than bare
        // positions.
        osgUtil::SmoothingVisitor::smooth(*model->getDrawable(0)->asGeometry());
        osgDB::writeNodeFile(*model, folder.file("ring.osgb"));
    }

    /// Runs the program in the folder, as another user if it is given.
    Outcome run(const std::string& arguments, const std::vector<std::string>& asUser = {}) const
    {
        // The order of the words matters: the switch to another user comes first, then env, which
        // changes the folder, then the program. split() appends to the list and cuts at spaces, so
        // "ring.osgb out" becomes two arguments, and a name with a space in it cannot be passed.
        std::vector<std::string> command = asUser;
        command.insert(command.end(), {"env", "--chdir", folder.path(), builtFile("bin/mesh-lod")});
        osgDB::split(arguments, command);
        Process process(command);
        // Waited for before the output is read, so that the text is that of a run that has ended.
        const int status = process.wait();
        return {status, process.output(), process.errors()};
    }

    const TempFolder folder;
};

/// What a viewer draws, once it has paged, from a distance to the model's centre.
osg::ref_ptr<osg::Image> pictureFrom(OffscreenViewer& viewer, double distance)
{
    // Of length 1, as 0.64 + 0.36 = 1, so the eye stands exactly the given distance from the
    // centre. That is the distance by which the levels are chosen.
    const osg::Vec3d towardsEye(0, -0.8, 0.6);
    viewer.getCamera()->setViewMatrixAsLookAt(kCentre + towardsEye * distance, kCentre, osg::Z_AXIS);
    // Under an orthographic projection the model keeps its size on the picture at whatever
    // distance. A difference between two pictures then comes from the level drawn and not from the
    // scale.
    viewer.getCamera()->setProjectionMatrixAsOrtho(-16, 16, -16, 16, 1, 1000);
    // Levels are loaded in the background, so a picture taken before the viewer settles could show
    // the former level or none.
    viewer.settle();
    return viewer.picture();
}

TEST_F(MeshLod, WritesLevelsThatAViewerPagesByDistanceEvenAfterAMove)
{
    // Options stand on both sides of the file names, and the level numbers skip from 1 to 4, so
    // neither a fixed order nor unbroken numbering may be relied on.
    const Outcome outcome =
        run("--level 0:1:0:100 ring.osgb out --level 1:0.2:100:300 --level 4:0.04:300:900 --algorithm vtk");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "");
    // The counts follow from the ratios: 0.2 of 1600 is 320, and 0.04 of 1600 is 64. The
    // simplifier may end two triangles lower, which the patterns allow. The expression has to
    // match the whole output, so an extra line fails too.
    EXPECT_THAT(outcome.output, MatchesRegex("level 0: out/ring/0.osgb, 1600 triangles\n"
                                             "level 1: out/ring/1.osgb, 3(18|20) triangles\n"
                                             "level 4: out/ring/4.osgb, 6[24] triangles\n"
                                             "paged LOD: out/ring.osgb\n"));

    // After the move nothing is left under the old name, so the levels are found only if the paged
    // file names them relative to itself.
    std::filesystem::rename(folder.file("out"), folder.file("moved"));
    OffscreenViewer paging;
    paging.setSceneData(osgDB::readRefNodeFile(folder.file("moved/ring.osgb")));
    OffscreenViewer plain;
    // At 2000 the eye is past the last range, which ends at 900, so the first comparison is with a
    // picture without the model.
    osg::ref_ptr<osg::Image> previous = pictureFrom(paging, 2000);
    // Each distance lies inside one range: 600 in 300 to 900, 50 in 0 to 100, and 200 in 100 to
    // 300. The order jumps from the coarsest level to the finest and then to the middle one, so
    // the viewer has to change level both ways.
    for (const auto& [level, distance] : {std::pair{"4", 600.0}, {"0", 50.0}, {"1", 200.0}}) {
        const osg::ref_ptr<osg::Image> picture = pictureFrom(paging, distance);
        keepPicture(*picture, std::string("mesh-lod-level-") + level);
        // The level's own file, seen by the same camera without paging, is the measure of what the
        // paged model should look like here.
        plain.setSceneData(osgDB::readRefNodeFile(folder.file("moved/ring/") + level + ".osgb"));
        EXPECT_EQ(countDifferentPixels(*picture, *pictureFrom(plain, distance)), 0) << "level " << level;
        // Two blank pictures would also be equal, so each level must differ clearly from the
        // picture before it as well.
        EXPECT_GT(countDifferentPixels(*picture, *previous), 1000) << "level " << level;
        previous = picture;
    }
}

TEST_F(MeshLod, AViewerLeavesOutALevelThatCannotBeReadWithOneWarningAndPagesTheRest)
{
    ASSERT_EQ(run("ring.osgb out --level 0:1:0:100 --level 1:0.2:100:300 --level 2:0.04:300:900").status, 0);
    const std::string level = readFile(folder.file("out/ring/1.osgb"));
    // Cut to half its length after the run, so the paged file still names a level that exists but
    // cannot be read.
    folder.write("out/ring/1.osgb", level.substr(0, level.size() / 2));

    // Made before the paged file is read, so that warnings are caught from the first load on.
    const CapturedLog log(osg::WARN);
    OffscreenViewer paging;
    paging.setSceneData(osgDB::readRefNodeFile(folder.file("out/ring.osgb")));
    OffscreenViewer plain;
    const osg::ref_ptr<osg::Image> nothing = pictureFrom(paging, 2000);
    // The second pass comes back to the broken level after others were shown. It proves that the
    // warning is not repeated and that the good levels still page.
    for (int pass = 0; pass < 2; ++pass) {
        // 200 lies in the broken level's range of 100 to 300. Nothing is drawn there, and no
        // neighbouring level takes its place.
        EXPECT_EQ(countDifferentPixels(*pictureFrom(paging, 200), *nothing), 0);
        for (const auto& [file, distance] : {std::pair{"0", 50.0}, {"2", 600.0}}) {
            plain.setSceneData(osgDB::readRefNodeFile(folder.file("out/ring/") + file + ".osgb"));
            EXPECT_EQ(countDifferentPixels(*pictureFrom(paging, distance), *pictureFrom(plain, distance)), 0);
        }
    }
    // One matcher in ElementsAre means exactly one warning over both passes.
    EXPECT_THAT(log.warnings(), ElementsAre(HasSubstr("Leaving out " + folder.file("out/ring/1.osgb") +
                                                      ": it cannot be read as a .osgb file")));
}

/// A model of lines, which have no triangles to keep.
void writeLines(const std::string& file)
{
    const osg::ref_ptr<osg::Geometry> lines = new osg::Geometry;
    const osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    corners->push_back({0, 0, 0});
    corners->push_back({1, 0, 0});
    corners->push_back({1, 1, 0});
    lines->setVertexArray(corners);
    // Three corners in a strip make two line segments and no face.
    lines->addPrimitiveSet(new osg::DrawArrays(GL_LINE_STRIP, 0, 3));
    const osg::ref_ptr<osg::Geode> model = new osg::Geode;
    model->addDrawable(lines);
    osgDB::writeNodeFile(*model, file);
}

// The cases share one folder and run one after another. What they need is therefore laid out
// first, and the check that nothing was left behind comes after the last of them.
TEST_F(MeshLod, FailsWithAClearMessage)
{
    folder.write("blocked/ring", "a file where the levels' folder should be");
    folder.write("empty.obj", "");
    // A valid file with three vertices and no faces: it loads, and is refused only for want of
    // triangles.
    folder.write("points.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                               "property float z\nelement face 0\nproperty list uchar int vertex_indices\n"
                               "end_header\n0 0 0\n1 0 0\n0 1 0\n");
    writeLines(folder.file("lines.osgt"));
    folder.write("cube.off", "OFF\n0 0 0\n");
    // A folder under the very name that the paged file would take, and below it a FIFO in the same
    // place.
    std::filesystem::create_directories(folder.file("folder/ring.osgb"));
    std::filesystem::create_directories(folder.file("fifo"));
    ASSERT_EQ(mkfifo(folder.file("fifo/ring.osgb").c_str(), 0600), 0);
    const std::string plant = readFile(builtFile("data/plant.osgb"));
    folder.write("cut.osgb", plant.substr(0, 50000));
    // Overwrites 40 bytes in the middle and goes on at 400040, so the length stays the same and
    // only the content is wrong. substr() throws if the plant is shorter than that.
    folder.write("changed.osgb", plant.substr(0, 400000) + std::string(40, '\x7f') + plant.substr(400040));
    // The header promises three vertices, but only two values follow.
    folder.write("bad.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nend_header\n1 2\n");
    std::filesystem::create_directory(folder.file("folder.osgb"));
    for (const char* fifo : {"fifo.obj", "fifo.osgb"})
        ASSERT_EQ(mkfifo(folder.file(fifo).c_str(), 0600), 0);
    // Kept for the end, since two of the cases name an output that would fall on the model itself.
    const std::string model = readFile(folder.file("ring.osgb"));
    // Each pair holds the arguments and a part of the message they must bring. The match is on a
    // substring, so the text around it may change.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.osgb out --level 0:0.5:0:9", "cannot load the model missing.osgb: file not found"},
        // In the viewer's words, and before any work.
        {"empty.obj out --level 0:0.5:0:9",
         "cannot load the model empty.obj: there is nothing in it to draw"},
        {"points.ply out --level 0:0.5:0:9", "points.ply: there are no triangles in it to simplify"},
        {"lines.osgt out --level 0:1:0:9", "lines.osgt: there are no triangles in it to simplify"},
        {"cube.off out --level 0:0.5:0:9",
         "no reader takes \".off\" files; the formats read are 3dc, 3ds, ac"},
        {"ring.osgb blocked --level 0:0.5:0:9", "cannot write into blocked/ring: Not a directory"},
        {"ring.osgb . --level 0:0.5:0:9", "is the model itself"},
        {"ring.osgb ring.osgb --level 0:0.5:0:9", "cannot write into ring.osgb: Not a directory"},
        // Where the paged file goes, before any level is made: opening a FIFO to write would wait for good.
        {"ring.osgb folder --level 0:0.5:0:9", "cannot write folder/ring.osgb: it is a folder\n"},
        {"ring.osgb fifo --level 0:0.5:0:9", "cannot write fifo/ring.osgb: it is not a file\n"},
        // Damaged as a copy that was cut short leaves it, which brings its reader down.
        {"cut.osgb out --level 0:0.5:0:9",
         "cannot load the model cut.osgb: it cannot be read as a .osgb file: its reader breaks down on it"},
        {"changed.osgb out --level 0:0.5:0:9",
         "cannot load the model changed.osgb: it cannot be read as a .osgb"},
        {"bad.ply out --level 0:0.5:0:9", "cannot load the model bad.ply: it cannot be read as a .ply file"},
        {"folder.osgb out --level 0:0.5:0:9", "cannot load the model folder.osgb: it is a folder"},
        // Opening one would wait for a writer.
        {"fifo.obj out --level 0:0.5:0:9", "cannot load the model fifo.obj: it is not a file"},
        {"fifo.osgb out --level 0:0.5:0:9", "cannot load the model fifo.osgb: it is not a file"},
        {"ring.osgb tiny --level 0:0.000001:0:9", "level 0 has no triangles left"},
        {"ring.osgb out --level 0:0.5:0:9 --level 1001:0.1:9:99", "NUMBER must be from 0 to 1000"},
        {"ring.osgb out --level -1:0.5:0:9", "NUMBER must be from 0 to 1000"},
        {"ring.osgb out --level 0:0.5:-1:9", "expected NUMBER:RATIO:MIN:MAX"},
        {"ring.osgb out --level 0:nan:0:9", "RATIO must be from 0.000001 to 1"},
        {"ring.osgb out --level 0:0:0:9", "RATIO must be from 0.000001 to 1"},
        {"ring.osgb out --level 0:1e-9:0:9", "RATIO must be from 0.000001 to 1"},
        {"ring.osgb out", "--level is required"},
    };
    for (const auto& [arguments, message] : cases) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 1) << arguments;
        EXPECT_THAT(outcome.errors, HasSubstr(message));
    }
    EXPECT_EQ(readFile(folder.file("ring.osgb")), model);
    // "folder" and "fifo" were made by the test, so there it is the levels' folder inside them
    // that must be missing.
    for (const char* made : {"out", "folder/ring", "fifo/ring", "tiny"})
        EXPECT_FALSE(std::filesystem::exists(folder.file(made)))
            << "a failed run leaves nothing behind: " << made;
}

/// A write that fails part way, here at a file-size limit, is what a full disk does too.
TEST_F(MeshLod, AWriteThatFailsKeepsTheFormerPagedFileAndLeavesNothingNew)
{
    // Room for the messages, and not for a paged file or a level.
    const std::vector<std::string> limited = {"prlimit", "--fsize=150", "--"};
    // Going over the size limit raises SIGXFSZ, which by default ends a process. Status 1 and a
    // message of its own show that the program outlives the signal and handles the failed write.
    const Outcome first = run("ring.osgb out --level 0:0.5:0:100", limited);
    EXPECT_EQ(first.status, 1);
    EXPECT_THAT(first.errors, HasSubstr("out/ring/0.osgb: File too large\n"));
    EXPECT_THAT(first.errors, HasSubstr("mesh-lod: removed out, which this run made\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("out")));

    // Without the limit this time, so that a complete paged file and its levels exist for the next
    // run to put at risk.
    ASSERT_EQ(run("ring.osgb out --level 0:0.5:0:100 --level 1:0.1:100:200").status, 0);
    const std::string former = readFile(folder.file("out/ring.osgb"));
    // The levels are there to reuse: only the paged file is written again, and meets the limit.
    const Outcome again = run("ring.osgb out --level 0:0.5:0:150 --level 1:0.1:150:200", limited);
    EXPECT_EQ(again.status, 1);
    // The error about the paged file must come last: no line about removing "out" may follow, as
    // this run did not make that folder.
    EXPECT_THAT(again.errors, EndsWith("mesh-lod: cannot write out/ring.osgb: File too large\n"));
    EXPECT_EQ(readFile(folder.file("out/ring.osgb")), former);
    // The two entries are ring.osgb and the levels' folder "ring". The iterator does not go into
    // subfolders.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("out")), {}), 2)
        << "no draft is left";
}

TEST_F(MeshLod, AnInterruptedRunLeavesNothingThatItMade)
{
    // Large enough that the simplifying lasts well beyond the moment at which the levels' folder appears.
    osgDB::writeNodeFile(*torus(400, kCentre), folder.file("large.osgb"));
    // Built here and not through run(), which returns only after the program has ended and so
    // leaves no moment to send a signal. env replaces itself with the program, so the signal
    // reaches mesh-lod.
    std::vector<std::string> command = {"env", "--chdir", folder.path(), builtFile("bin/mesh-lod")};
    osgDB::split("large.osgb out --level 0:0.5:0:100 --level 1:0.1:100:200 --level 2:0.01:200:300", command);
    Process process(command);
    // The folder's appearance shows that the run has begun to write, so there is something to
    // clean up when the signal comes.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(folder.file("out/large")); }));
    process.signal(SIGINT);
    // 130, the shell's way of telling an end by SIGINT.
    EXPECT_EQ(process.wait(), 128 + SIGINT);
    EXPECT_THAT(process.errors(), HasSubstr("mesh-lod: interrupted\n"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("out")));
}

TEST_F(MeshLod, MakesAgainALevelThatCannotBeRead)
{
    // Put where level 0 goes before any run, so the program meets it as a level that might be
    // reused.
    folder.write("out/ring/0.osgb", "not a model");
    const Outcome outcome = run("ring.osgb out --level 0:0.5:0:9");
    EXPECT_EQ(outcome.status, 0);
    // The notice goes to the error stream though the run succeeds, and must be all that is there.
    EXPECT_EQ(outcome.errors,
              "Making level 0 again, as out/ring/0.osgb cannot be read: it cannot be read as a "
              ".osgb file\n");
    // Half of 1600 is 800. Only the first digit is fixed, as the simplifier need not hit the
    // number exactly.
    EXPECT_THAT(outcome.output, StartsWith("level 0: out/ring/0.osgb, 8"));
}

/// A triangle whose materials name a file, and whose material names a texture.
void writeTriangle(const TempFolder& folder, const std::string& materials, const std::string& texture)
{
    folder.write("triangle.obj", "mtllib " + materials +
                                     "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\n"
                                     "vt 0 1\nusemtl red\nf 1/1 2/2 3/3\n");
    // Written whichever materials file the model names; when that is another file, red.mtl is
    // simply not referred to.
    folder.write("red.mtl", "newmtl red\nKd 1 0 0\nmap_Kd " + texture + "\n");
}

TEST_F(MeshLod, RefusesAtOnceEveryFileThatAModelNamesThatIsNoFile)
{
    // Reading a FIFO waits for a writer, and /dev/zero never ends. A program that opened either
    // would hang here instead of failing.
    ASSERT_EQ(mkfifo(folder.file("fifo.mtl").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(folder.file("fifo.png").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {"fifo.mtl", "red.png"}, {"/dev/zero", "red.png"}, {"red.mtl", "fifo.png"}, {"red.mtl", "/dev/zero"}};
    for (const auto& [materials, texture] : cases) {
        writeTriangle(folder, materials, texture);
        const Outcome outcome = run("triangle.obj out --level 0:1:0:9");
        // The first two cases have a bad materials file and the last two a bad texture. For
        // {"red.mtl", "fifo.png"} the name expected in the message is fifo.png.
        const std::string refused = materials == "red.mtl" ? texture : materials;
        // A refused side file is not fatal: the model is still converted, with its one triangle.
        EXPECT_EQ(outcome.status, 0) << refused;
        EXPECT_THAT(outcome.errors, HasSubstr(refused + ", which triangle.obj names: it is not a file"));
        EXPECT_THAT(outcome.output, HasSubstr("1 triangles"));
    }
}

TEST_F(MeshLod, FindsALevelsFolderThatItCannotWriteIntoBeforeAnyWork)
{
    // Permissions do not bind the superuser, so the run is then another user's.
    std::vector<std::string> asUser;
    if (geteuid() == 0)
        asUser = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    const std::filesystem::path levels = folder.file("out/ring");
    std::filesystem::create_directories(levels);
    using std::filesystem::perms;
    // The folders above are opened to everyone, so another user can get in and write there. The
    // levels' folder is then the one place that refuses, being left readable and enterable but not
    // writable.
    std::filesystem::permissions(folder.path(), perms::all);
    std::filesystem::permissions(folder.file("out"), perms::all);
    std::filesystem::permissions(levels, perms::owner_read | perms::owner_exec | perms::group_read |
                                             perms::group_exec | perms::others_read | perms::others_exec);
    // A build in a folder that only its owner may enter is out of another user's reach.
    if (!asUser.empty() && run("--help", asUser).status != 0)
        GTEST_SKIP() << "another user cannot run " << builtFile("bin/mesh-lod");

    const Outcome outcome = run("ring.osgb out --level 0:0.1:0:100 --level 1:0.01:100:200", asUser);
    EXPECT_EQ(outcome.status, 1);
    // Compared whole, so a second message would fail the test.
    EXPECT_EQ(outcome.errors, "mesh-lod: cannot write into out/ring: Permission denied\n");
    EXPECT_EQ(outcome.output, "") << "no level was simplified";
    // "out" itself can be written into, so the paged file is missing because the run stopped
    // early.
    EXPECT_FALSE(std::filesystem::exists(folder.file("out/ring.osgb")));
}

} // namespace
