#include "earth/sources/TileDecoder.h"

#include "earth/geo/HeightFieldUtils.h"
#include "support/Files.h"
#include "support/Rasters.h"

#include <gmock/gmock.h>

#include <random>

using namespace osgEarth;
using namespace support;

namespace {

class TileDecoderTest : public testing::Test
{
protected:
    /// Orange above blue.
    std::string encode(const std::string& options)
    {
        const auto colour = [](int, int row) {
            return row < 16 ? osg::Vec3ub(250, 120, 0) : osg::Vec3ub(0, 40, 200);
        };
        const std::string picture = _folder.write("picture.ppm", pictureBytes(32, 32, colour));
        runTool("gdal_translate " + options, {picture, _folder.file("tile")});
        return readFile(_folder.file("tile"));
    }

    TempFolder _folder;
    std::string _problem;
};

osg::Vec4 bytesAt(const osg::Image& image, unsigned s, unsigned t)
{
    return image.getColor(s, t) * 255.0f;
}

TEST_F(TileDecoderTest, ReadsEachKindOfImageTheRightWayUp)
{
    const struct
    {
        const char* options;
        osg::Vec4 north;
        GLenum format;
    } cases[] = {{"-of PNG", {250, 120, 0, 255}, GL_RGB},
                 {"-of JPEG", {250, 120, 0, 255}, GL_RGB},
                 {"-of WEBP -co LOSSLESS=YES", {250, 120, 0, 255}, GL_RGB},
                 {"-of GTiff -b 3 -b 2 -b 1 -colorinterp blue,green,red", {250, 120, 0, 255}, GL_RGB},
                 {"-of PNG -b 2", {120, 120, 120, 255}, GL_RGB},
                 {"-of PNG -ot UInt16 -scale 0 255 0 65535", {250, 120, 0, 255}, GL_RGB},
                 {"-of PNG -b 1 -b 2 -b 3 -b 2", {250, 120, 0, 120}, GL_RGBA},
                 {"-of PNG -b 1 -b 2 -b 3 -b mask", {250, 120, 0, 255}, GL_RGB},
                 {"-of GTiff -a_nodata 0", {250, 120, 0, 255}, GL_RGB},
                 {"-of PNG -b 2 -a_nodata 120", {40, 40, 40, 0}, GL_RGBA}};
    for (const auto& [options, north, format] : cases) {
        const auto image = TileDecoder::decodeImage(encode(options), _problem);
        ASSERT_TRUE(image) << options << ": " << _problem;
        EXPECT_LT((bytesAt(*image, 5, 30) - north).length(), 5.0f) << options;
        EXPECT_EQ(image->getPixelFormat(), format) << options;
    }
}

TEST_F(TileDecoderTest, LooksUpAPaletteWithItsTransparency)
{
    const std::string grid = _folder.write("indices.pgm", std::string("P5 2 1 255\n\0\1", 13));
    const std::string paletted = _folder.write(
        "paletted.vrt", R"(
        <VRTDataset rasterXSize="2" rasterYSize="1"><VRTRasterBand dataType="Byte" band="1">
          <ColorInterp>Palette</ColorInterp>
          <ColorTable><Entry c1="10" c2="20" c3="30" c4="255"/><Entry c1="50" c2="60" c3="70" c4="128"/></ColorTable>
          <SimpleSource><SourceFilename>)" +
                            grid + "</SourceFilename></SimpleSource></VRTRasterBand></VRTDataset>");
    runTool("gdal_translate", {paletted, _folder.file("tile.png")});

    const auto image = TileDecoder::decodeImage(readFile(_folder.file("tile.png")), _problem);
    ASSERT_TRUE(image) << _problem;
    EXPECT_THAT(std::vector(image->data(), image->data() + 8),
                testing::ElementsAre(10, 20, 30, 255, 50, 60, 70, 128));
}

TEST_F(TileDecoderTest, ReadsHeightsInMetresWithTheirHoles)
{
    const auto field = TileDecoder::decodeHeights(
        encode("-of GTiff -ot Int16 -a_nodata 0 -a_scale 2 -a_offset -7"), _problem);
    ASSERT_TRUE(field) << _problem;
    EXPECT_EQ(field->getHeight(0, 31), 493.0f);
    EXPECT_EQ(field->getHeight(0, 0), NO_DATA_VALUE);
}

TEST_F(TileDecoderTest, SaysWhyBytesAreNoTile)
{
    const std::string png = encode("-of PNG"), jpeg = encode("-of JPEG"), tiff = encode("-of GTiff");
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"HTML", "<html><body>Please log in</body></html>"},
        {"a format that names other files", encode("-of VRT")},
        {"truncated PNG", png.substr(0, png.size() - 30)},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() - 20)},
        {"truncated TIFF", tiff.substr(0, tiff.size() / 2)},
        {"too wide", encode("-of PNG -outsize 5000 1")},
        {"vast blocks",
         encode("-of GTiff -scale 0 255 0 0 -co TILED=YES -co BLOCKXSIZE=4096 -co BLOCKYSIZE=4096 "
                "-co COMPRESS=PACKBITS -co SPARSE_OK=YES")}};
    for (const auto& [name, bytes] : cases) {
        _problem.clear();
        EXPECT_FALSE(TileDecoder::decodeImage(bytes, _problem)) << name;
        EXPECT_NE(_problem, "") << name;
        EXPECT_FALSE(TileDecoder::decodeHeights(bytes, _problem)) << name;
    }
}

TEST_F(TileDecoderTest, SurvivesDamageInSilence)
{
    std::mt19937 random(1);
    for (const char* options : {"-of PNG", "-of JPEG", "-of WEBP", "-of GTiff -co COMPRESS=LZW"}) {
        const std::string sound = encode(options);
        testing::internal::CaptureStderr();
        for (int round = 0; round < 250; ++round) {
            std::string damaged = sound;
            for (int hit = 0; hit <= round % 4; ++hit)
                damaged[random() % damaged.size()] = char(random());
            TileDecoder::decodeImage(damaged, _problem);
            TileDecoder::decodeHeights(damaged, _problem);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << options;
    }
}

} // namespace
