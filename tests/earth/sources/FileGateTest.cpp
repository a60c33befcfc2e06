#include "support/CapturedLog.h"
#include "support/Files.h"
#include "support/TileServer.h"

#include <gmock/gmock.h>
#include <osg/Image>
#include <osgDB/Registry>

#include <sstream>

using support::TileServer;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

osgDB::ReaderWriter::ReadResult read(const std::string& name)
{
    return osgDB::Registry::instance()->readNode(name, nullptr);
}

std::string pngOf(const osg::Vec4ub& colour)
{
    const osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(2, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    for (int i = 0; i < 4; ++i)
        reinterpret_cast<osg::Vec4ub*>(image->data())[i] = colour;
    std::ostringstream bytes;
    osgDB::Registry::instance()->getReaderWriterForExtension("png")->writeImage(*image, bytes);
    return bytes.str();
}

std::string triangleNaming(const std::string& materials)
{
    return "mtllib " + materials +
           "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nusemtl red\n"
           "f 1/1 2/2 3/3\n";
}

/// How many of the state sets in the model hold a texture.
int countTextures(osg::Node& model)
{
    struct Counter : osg::NodeVisitor
    {
        Counter() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Node& node) override
        {
            if (const osg::StateSet* state = node.getStateSet())
                count += state->getTextureAttribute(0, osg::StateAttribute::TEXTURE) ? 1 : 0;
            traverse(node);
        }
        int count = 0;
    } counter;
    model.accept(counter);
    return counter.count;
}

TEST(FileGate, FetchesTheNamesInARemoteModelBesideItAndOpensNoneHere)
{
    const std::map<std::string, std::string> files = {
        {"/site/triangle.obj", triangleNaming("red.mtl")},
        {"/site/local.obj", triangleNaming("/dev/zero")},
        {"/site/red.mtl", "newmtl red\nKd 1 0 0\nmap_Kd red.png\n"},
        {"/site/red.png", pngOf({255, 0, 0, 255})}};
    TileServer server([&](const std::string& target) {
        const auto found = files.find(target);
        return found == files.end() ? TileServer::Answer{404, ""} : TileServer::Answer{200, found->second};
    });

    osgDB::ReaderWriter::ReadResult fetched = read(server.url("/site/triangle.obj"));
    ASSERT_TRUE(fetched.validNode()) << fetched.message();
    EXPECT_EQ(countTextures(*fetched.getNode()), 1);
    EXPECT_THAT(server.takeRequests(), ElementsAre("/site/triangle.obj", "/site/red.mtl", "/site/red.png"));

    // Looked for on the server, where it is missing; never read from this machine's device.
    const support::CapturedLog log(osg::WARN);
    EXPECT_TRUE(read(server.url("/site/local.obj")).validNode());
    EXPECT_THAT(server.takeRequests(), ElementsAre("/site/local.obj", "/dev/zero"));
    EXPECT_THAT(log.warnings(), Contains(AllOf(HasSubstr("/dev/zero"), HasSubstr("local.obj names"),
                                               HasSubstr("the server answered 404"))));
}

TEST(FileGate, SaysWhyAFileThatAReaderTakesCannotBeRead)
{
    const std::string plant = support::readFile(support::builtFile("data/plant.osgb"));
    TileServer server([&](const std::string& target) {
        if (target == "/cut.osgb")
            return TileServer::Answer{200, plant.substr(0, 50000)};
        return TileServer::Answer{200, "<html><body>Sign in first</body></html>"};
    });
    const support::TempFolder folder;
    const std::pair<std::string, std::string> cases[] = {
        {server.url("/cut.osgb"), "it cannot be read as a .osgb file: its reader breaks down on it"},
        {server.url("/page.osgb"), "it cannot be read as a .osgb file"},
        {server.url("/page.ply"), "it cannot be read as a .ply file"},
        {folder.write("cut.osgb", plant.substr(0, 1000)), "its reader breaks down on it"},
        {folder.write("garbage.osgt",
                      "#Ascii Scene\n#Version 161\nosg::Geode {\n  UniqueID 1\n  Drawables 2 {"),
         "it cannot be read as a .osgt file"},
        // Its reader would follow the index far past its vertices.
        {folder.write("stray.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999\n"),
         "it cannot be read as a .obj file: line 4 names the corner \"99999999\", beyond what the file "
         "lists"},
        // Its reader would look for the end of the name for good.
        {folder.write("loops.osgt",
                      "#Ascii Scene\n#Version 161\n#Generator OpenSceneGraph 3.6.5\n\n"
                      "osg::MatrixTransform {\n  UniqueID 1\n  Children 12 {\n    osg::Geode {\n"
                      "      UniqueID 2\n      Name \"Pl"),
         "its reader has not finished with it in 10 seconds"},
    };
    for (const auto& [name, reason] : cases)
        EXPECT_THAT(read(name).message(), HasSubstr(reason)) << name;
}

TEST(FileGate, APictureReadOnItsOwnThatBringsItsReaderDownIsRefused)
{
    const support::TempFolder folder;
    // Its reader takes the first bytes for a size, and asks for more memory than there is.
    std::string garbage;
    for (int i = 0; i < 100; ++i)
        garbage += "\xde\xad";
    const std::string damaged = folder.write("damaged.rgb", garbage);
    osgDB::ReaderWriter::ReadResult result = osgDB::Registry::instance()->readImage(damaged, nullptr);
    EXPECT_FALSE(result.validImage());
    EXPECT_THAT(result.message(),
                HasSubstr("it cannot be read as a .rgb file: its reader breaks down on it"));
    EXPECT_TRUE(osgDB::Registry::instance()
                    ->readImage(folder.write("red.png", pngOf({255, 0, 0, 255})), nullptr)
                    .validImage());
}

} // namespace
