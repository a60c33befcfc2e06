/*
 * Puts values into a Config as text and reads them back typed, as resolved paths, through JSON and
 * through the option classes built on it. Bad text must be told apart from a default, and a child
 * must carry the referrer it was read from. The last test covers the string helpers alone. Each
 * test builds its own data, so none depends on another.
 */
#include "earth/core/ConfigOptions.h"
#include "support/CapturedLog.h"

#include <gmock/gmock.h>

using namespace osgEarth;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Config, AnUnusableValueWarnsAndLeavesTheDefault)
{
    // 258 is one above the upper bound of 257 and -1 is below the lower bound of 0. The twenty
    // digits overflow even 64 bits.
    for (const char* text : {"", "many", "17x", "1.5", "-1", "258", "99999999999999999999", "nan"}) {
        Config config;
        config.set("tile_size", text);
        config.setReferrer("/maps/site.earth");
        const support::CapturedLog log;
        // A lenient read of "17x" would also give 17, so only isSet() shows that the text was
        // refused.
        optional<unsigned> size(17);
        config.get("tile_size", size, 0, 257);
        EXPECT_FALSE(size.isSet()) << text;
        EXPECT_EQ(*size, 17u);
        EXPECT_THAT(log.warnings(),
                    ElementsAre(AllOf(HasSubstr("/maps/site.earth"), HasSubstr("tile_size"))));
    }
}

TEST(Config, ValuesComeBackExactly)
{
    Config config;
    config.set("ratio", 0.05f);
    config.set("flag", false);
    config.set("unset", optional<int>(3));
    config.set("padded", " +12 ");
    // Widening the float to double before printing would give 0.0500000007 or the like.
    EXPECT_EQ(config.value("ratio"), "0.05");
    EXPECT_EQ(config.value("flag"), "false");
    EXPECT_FALSE(config.hasChild("unset"));
    EXPECT_EQ(parse<int>(config.value("padded")), 12);
    // Exact equality needs every significant digit; the six decimals of std::to_string would lose
    // the value.
    EXPECT_EQ(parse<double>(toString(1.0 / 3.0)), 1.0 / 3.0);
    EXPECT_EQ(parse<float>("inf"), std::nullopt);
}

TEST(Config, RelativePathsStartAtTheFileThatNamedThem)
{
    const std::pair<const char*, const char*> cases[] = {{"tiles/{z}.png", "/maps/tiles/{z}.png"},
                                                         {"/data/a.tif", "/data/a.tif"},
                                                         {"http://host/a", "http://host/a"},
                                                         {"", ""}};
    for (const auto& [written, expected] : cases) {
        Config fromFile;
        fromFile.set("url", written);
        fromFile.setReferrer("/maps/site.earth");
        // No referrer is set here, so the path can resolve only through the one that came along in
        // the merge.
        Config merged;
        merged.merge(fromFile);
        EXPECT_EQ(merged.path("url"), expected);
    }
}

TEST(Config, SurvivesJSON)
{
    Config layer("image", "both a value");
    layer.set("name", "and \"a child\"");
    Config map("map");
    map.add(layer);
    // A second child with the same key must survive, which a plain JSON object keyed by name would
    // not allow.
    map.add(Config("image", "second"));

    const std::optional<Config> read = Config::fromJSON(map.toJSON());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->key(), "map");
    ASSERT_EQ(read->children().size(), 2u);
    EXPECT_EQ(read->children()[0].value(), "both a value");
    EXPECT_EQ(read->children()[0].value("name"), "and \"a child\"");
    EXPECT_EQ(read->children()[1].value(), "second");
    EXPECT_FALSE(Config::fromJSON("{\"map\": "));
}

TEST(ConfigOptions, KeepWhatASubclassKnowsWhenPassedAsTheBase)
{
    Config config;
    config.set("driver", "old");
    config.set("url", "a.tif");
    DriverConfigOptions options(config);
    options.setDriver("gdal");

    const ConfigOptions& base = options;
    // Copying through the base sees only what ConfigOptions holds, so setDriver() must already
    // have reached it.
    const DriverConfigOptions copy(base);
    EXPECT_EQ(copy.getDriver(), "gdal");
    EXPECT_EQ(copy.getConfig().value("url"), "a.tif");
}

TEST(StringUtils, SplitAndReplace)
{
    EXPECT_THAT(tokenize(" tif ,, png;jpg ;", ",;"), ElementsAre("tif", "png", "jpg"));
    std::string text = "$A and $A";
    // The replacement contains the pattern, so a search that rescanned its own output would never
    // end.
    replaceIn(text, "$A", "$A$A");
    EXPECT_EQ(text, "$A$A and $A$A");
}
