#include "earth/symbology/Color.h"

#include <gtest/gtest.h>

using osgEarth::Symbology::Color;

TEST(Color, ReadsAndWritesHTML)
{
    EXPECT_EQ(Color("#FF0033"), Color(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(Color(" #0f57ff80 ").toHTML(), "#0f57ff80");
    EXPECT_EQ(Color(2.0f, -1.0f, 0.0f).toHTML(), "#ff0000ff");
}

TEST(Color, RefusesOtherTexts)
{
    for (const char* text : {"", "red", "#12345", "#12345g", "#-1234567", "112233445", "#1122334455"}) {
        EXPECT_FALSE(Color::fromHTML(text)) << text;
        EXPECT_EQ(Color(text), Color::White) << text;
    }
}
