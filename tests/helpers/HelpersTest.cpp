/*
 * Covers three helpers: folder paths derived from the application's path, conversion between
 * narrow and wide text, and the test for graph roots. The application path is static state in
 * PathUtil, so what one test sets is still there for the next.
 */
#include "helpers/CGraphRoot.h"
#include "helpers/PathUtil.h"
#include "helpers/StringConvUtil.h"
#include "host/model/ElementRef.h"
#include "support/Files.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>

using kvx::designfile::model::ElementRef;

namespace {

TEST(PathUtil, DataFoldersLieBesideTheApplicationsHoweverLongItsPath)
{
    const std::string app = "/" + std::string(200, 'a') + "/" + std::string(200, 'b');
    // The data folders are siblings of Bin, so one trailing slash must not be taken for a further,
    // empty folder level.
    for (const char* folder : {"/Bin", "/Bin/"}) {
        PathUtil::setApplicationPath(app + folder);
        EXPECT_EQ(PathUtil::getSystemPath(), app + "/System/");
        EXPECT_EQ(PathUtil::getModelPath(), app + "/Model/");
        EXPECT_EQ(PathUtil::getIconPath(), app + "/Icon/");
        EXPECT_EQ(PathUtil::getVectorPath(), app + "/Vector/");
        EXPECT_EQ(PathUtil::getLayerPath(), app + "/Layer/");
    }
    PathUtil::setApplicationPath("");
    // Without an application path the current folder takes the place of Bin.
    EXPECT_EQ(PathUtil::getSystemPath(), std::filesystem::current_path().parent_path() / "System/");
}

TEST(PathUtil, FindsAProjectionFileOfTheSameStem)
{
    const support::TempFolder folder;
    // Only the last suffix is replaced: roads.main.shp looks for roads.main.prj, while the dots in
    // the stem and in the folder v1.2 stay.
    folder.write("v1.2/roads.main.prj", "");
    EXPECT_TRUE(PathUtil::projectionExist(folder.file("v1.2/roads.main.shp")));
    EXPECT_FALSE(PathUtil::projectionExist(folder.file("v1.2/roads.shp")));
    EXPECT_FALSE(PathUtil::projectionExist(folder.file("roads.main.shp")));
}

TEST(StringConvUtil, ConvertsBothWaysWhateverTheLocale)
{
    // The four characters take 1, 2, 3 and 4 bytes in UTF-8, so each length of sequence is
    // converted both ways.
    for (const auto& [narrow, wide] : {std::pair{"", L""}, {"aé北🌍", L"aé北🌍"}}) {
        EXPECT_EQ(StringConvUtil::UnicodeToANSI(wide), narrow);
        EXPECT_EQ(StringConvUtil::UnicodeToUTF8(wide), narrow);
        EXPECT_EQ(StringConvUtil::AnsiToUNICODE(narrow), wide);
        EXPECT_EQ(StringConvUtil::Utf8ToUnicode(narrow), wide);
    }
}

TEST(StringConvUtil, StopsAtANullAndReplacesWhatIsNotText)
{
    EXPECT_EQ(StringConvUtil::Utf8ToUnicode(std::string("ab\0c", 4)), L"ab");
    EXPECT_EQ(StringConvUtil::UnicodeToANSI(std::wstring(L"ab\0c", 4)), "ab");
    EXPECT_EQ(StringConvUtil::UnicodeToUTF8(nullptr), "");
    // 0xFF never occurs in UTF-8, and 0xE5 opens a three-byte sequence that the end of the string
    // cuts short. Each becomes one U+FFFD.
    EXPECT_EQ(StringConvUtil::Utf8ToUnicode("a\xFFz\xE5"), L"a\uFFFDz\uFFFD");
    // A lone surrogate and the first value past U+10FFFF are not characters.
    EXPECT_EQ(StringConvUtil::UnicodeToANSI({0xD800, L'z', 0x110000}), "\uFFFDz\uFFFD");
}

TEST(CGraphRoot, IsAMarkedElementThatIsAGroupWithChildren)
{
    const osg::ref_ptr<osg::Group> group = new osg::Group;
    const osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::Geometry);
    group->addChild(geode);

    // Marking a group that is not yet an element leaves no trace: it still counts as unmarked once
    // it has become one, so the element has to come first.
    CGraphRoot::SetGraphFlag(*group);
    EXPECT_FALSE(CGraphRoot::IsGraph(*group)) << "no element";

    const osg::ref_ptr<ElementRef> elements[] = {new ElementRef(group), new ElementRef(geode)};
    EXPECT_FALSE(CGraphRoot::IsGraph(*group)) << "not marked";

    CGraphRoot::SetGraphFlag(*group);
    CGraphRoot::SetGraphFlag(*geode);
    EXPECT_TRUE(CGraphRoot::IsGraph(*group));
    // The geode is an element, is marked and holds a drawable, yet it does not count as a graph.
    EXPECT_FALSE(CGraphRoot::IsGraph(*geode));

    group->removeChild(geode);
    EXPECT_FALSE(CGraphRoot::IsGraph(*group)) << "no children";
}

} // namespace
