/*
 * Checks reading an XML file into a tree of elements, and cutting a path down to its folder.
 */
#include "host/xml/CFileToolkit.h"
#include "host/xml/CXmlDocument.h"
#include "platform/Utf8.h"
#include "support/Files.h"

#include <gtest/gtest.h>

using namespace toolkit;

namespace {

TEST(XmlToolkit, ReadsElementsAndAttributesAndRefusesABrokenFile)
{
    const support::TempFolder folder;
    // The name and the attribute value hold characters beyond ASCII, so the conversion of both is
    // tested.
    const CString path = utf8::toWide(folder.write("样式.xml", "<r>text<a n='蓝'><b/></a><!-- --><c/></r>"));

    CXmlDocument document;
    ASSERT_TRUE(document.LoadFile(path.c_str(), kDetectFormat));
    // The argument is a depth: 1 gives a and c, and 2 adds b, which lies inside a. Text and
    // comments are not counted.
    const CXmlElements* children = document.GetElementRoot()->GetChildElements(1);
    ASSERT_EQ(children->GetCount(), 2);
    EXPECT_STREQ(children->GetAt(0)->GetAttrValue(L"n", L"none"), L"蓝");
    EXPECT_STREQ(children->GetAt(1)->GetAttrValue(L"n", L"none"), L"none");
    EXPECT_EQ(children->GetAt(2), nullptr);
    EXPECT_EQ(document.GetElementRoot()->GetChildElements(2)->GetCount(), 3);

    EXPECT_FALSE(
        document.LoadFile(utf8::toWide(folder.write("bad.xml", "<r><a></r>")).c_str(), kDetectFormat));
    // A failed load leaves no root, not the tree read before.
    EXPECT_EQ(document.GetElementRoot(), nullptr);
}

TEST(XmlToolkit, AFolderIsReadyForAFileName)
{
    // The slash is kept, so a file name can be appended directly.
    EXPECT_EQ(CFileToolkit::GetFileDirectory(L"/a/b/c.xml"), L"/a/b/");
    EXPECT_EQ(CFileToolkit::GetFileDirectory(L"c.xml"), L"");
}

} // namespace
