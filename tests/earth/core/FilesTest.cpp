/*
 * Writes models and images through osgDB into a temporary folder and checks what is on disk
 * afterwards. The first test reads each format back and compares bounds; the second makes writes
 * fail and expects the former bytes untouched. Both count the folder's entries, so a temporary
 * file left beside the result shows up.
 */
#include "support/Files.h"

#include "support/Meshes.h"

#include <gmock/gmock.h>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

using namespace support;
using testing::HasSubstr;

namespace {

/// Whether two models hold the same points, as far as the bounds tell.
bool sameBounds(const osg::Node& one, const osg::Node& other)
{
    // Exact comparison is meant: a change in the coordinates that moves the bounds at all counts
    // as a loss.
    return one.getBound().center() == other.getBound().center() &&
           one.getBound().radius() == other.getBound().radius();
}

} // namespace

TEST(ModelWrites, MakeEveryFormatOfOurOwnWholeAndTellTextFromBinary)
{
    const TempFolder folder;
    const osg::ref_ptr<osg::Node> model = torus(4);
    for (const char* name : {"m.osgb", "m.osgt", "m.osgx", "m.osg", "m.ive"}) {
        const std::string file = folder.file(name);
        ASSERT_TRUE(osgDB::writeNodeFile(*model, file)) << name;
        const osg::ref_ptr<osg::Node> read = osgDB::readRefNodeFile(file);
        ASSERT_TRUE(read) << name;
        EXPECT_TRUE(sameBounds(*read, *model)) << name;
    }
    EXPECT_THAT(readFile(folder.file("m.osgt")), testing::StartsWith("#Ascii Scene"));
    EXPECT_THAT(readFile(folder.file("m.osgx")), testing::StartsWith("<?xml"));
    // One entry for each name written above; a sixth would be a leftover.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 5) << "no draft is left";
}

/// A write that fails part way, here at a file-size limit, is what a full disk does too.
TEST(ModelWrites, ThatFailKeepTheFormerFileAndSayWhy)
{
    const TempFolder folder;
    const std::string model = folder.file("m.osgb");
    const std::string picture = folder.file("p.png");
    ASSERT_TRUE(osgDB::writeNodeFile(*torus(4), model));
    const osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(64, 64, 1, GL_RGB, GL_UNSIGNED_BYTE);
    ASSERT_TRUE(osgDB::writeImageFile(*image, picture));
    const std::string formerModel = readFile(model);
    const std::string formerPicture = readFile(picture);

    // Each test runs in a process of its own, which the limit then binds.
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft and hard limits are both 100 bytes. With SIGXFSZ ignored, a write past them returns
    // EFBIG instead of ending the process.
    const rlimit limit = {100, 100};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The registry is called directly because osgDB::writeNodeFile() returns only a bool, and the
    // message is checked below.
    const osgDB::ReaderWriter::WriteResult written =
        osgDB::Registry::instance()->writeNode(*torus(20), model, nullptr);
    // 256 * 256 * 3 is 196608 bytes, which, filled with hardly compressible data, cannot fit a PNG
    // of 100 bytes.
    image->allocateImage(256, 256, 1, GL_RGB, GL_UNSIGNED_BYTE);
    for (unsigned int byte = 0; byte < image->getTotalSizeInBytes(); ++byte)
        image->data()[byte] = static_cast<unsigned char>(byte * 2654435761u >> 13); // no run to compress
    EXPECT_FALSE(osgDB::writeImageFile(*image, picture));

    EXPECT_FALSE(written.success());
    // This is the system's text for EFBIG, so the cause has come through to the caller.
    EXPECT_THAT(written.message(), HasSubstr("File too large"));
    EXPECT_EQ(readFile(model), formerModel);
    EXPECT_EQ(readFile(picture), formerPicture);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << "no draft is left";
}
