/*
 * Drives the highlight manager through a simulated host and reads back the marks that it leaves on
 * nodes. A change made through the manager is looked at after the pre-frame events have run, which
 * marksOf sees to. Selection, hovering and transparency are separate states of a node, and the
 * tests check that ending one leaves the others alone. Further tests cover style names, settings
 * files, the host's own cull callbacks and use from two threads.
 */
#include "helpers/PathUtil.h"
#include "highlight/HighLightStateSetCache.h"
#include "highlight/NodeMarks.h"
#include "support/CapturedLog.h"
#include "support/HighlightHost.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <thread>

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class HighLightManagerTest : public testing::Test, protected support::HighlightHost
{
protected:
    // Every test starts with this style, so "on" in a later check means that the style is still as
    // it was registered here.
    HighLightManagerTest() { addStyle("default", "on", "off"); }

    // Runs the pre-frame events first, because marks read straight after a call to the manager
    // could still be the old ones.
    NodeMarks marksOf(const osg::Node* node)
    {
        RunPreFrameEvents();
        return NodeMarks::Of(*node);
    }

    // Node a stays highlighted afterwards. A second call therefore also shows whether the new
    // style replaces the old one.
    std::string textOfStyle(const CString& style)
    {
        manager.HighLight(a, true, style);
        return TextOf(marksOf(a).text);
    }

    const osg::ref_ptr<osg::Node> a = createElement();
    const osg::ref_ptr<osg::Node> b = createElement();
};

} // namespace

TEST_F(HighLightManagerTest, ResolvesStyleNames)
{
    addStyle("Sky", "blue");
    // PINK borrows the text of "default" but not its useNew mark. A text gets a line break at its
    // end, so "on" is read back as "on\n".
    const std::tuple<const wchar_t*, const char*, bool> cases[] = {
        {L"default", "on\n", true}, {L"PINK", "on\n", false}, {L"Sky", "blue\n", false}};
    for (const auto& [style, text, useNew] : cases) {
        EXPECT_EQ(textOfStyle(style), text);
        EXPECT_EQ(marksOf(a).useNew, useNew) << text;
    }
    for (const wchar_t* unknown : {L"DEFAULT", L"sky", L""}) {
        // Lights the node first, so that the checks show an unknown name taking an existing
        // highlight away, not merely adding none. Case counts: "sky" does not find "Sky".
        manager.HighLight(a, true, L"default");
        EXPECT_EQ(textOfStyle(unknown), "");
        EXPECT_EQ(a->getCullCallback(), nullptr);
    }
}

TEST_F(HighLightManagerTest, KeepsTheUsableStylesOfASettingsFile)
{
    folder.write("first.txt", "first");
    // The byte order mark goes, CRLF becomes LF and the empty line stays, which gives
    // "one\n\ntwo\n".
    folder.write("道路.txt", "\xEF\xBB\xBFone\r\n\r\ntwo");
    folder.write("empty.txt", "");
    ASSERT_EQ(mkfifo(folder.file("fifo.txt").c_str(), 0600), 0);
    // B replaces A because it comes later, and its absent UnHighLightFile does not rule it out.
    // The C and E entries lack a usable HighLightFile, so "default" keeps its text. D has no name
    // and must not be registered under an empty one.
    EXPECT_TRUE(loadSettings(R"(<Any>
        <A StyleName="道路" HighLightFile="first.txt"/>
        <B StyleName="道路" HighLightFile="道路.txt" UnHighLightFile="absent.txt"/>
        <C StyleName="default" HighLightFile="absent.txt" UnHighLightFile="first.txt"/>
        <C StyleName="default" HighLightFile="empty.txt"/>
        <C StyleName="default"/>
        <D HighLightFile="first.txt"/>
        <E StyleName="default" HighLightFile="fifo.txt"/>
    </Any>)"));
    // The closing tag is missing, so the load fails as a whole. The checks below come after it and
    // show that its "default" was not adopted.
    EXPECT_FALSE(loadSettings("<Any><A StyleName='default' HighLightFile='first.txt'/>"));
    EXPECT_FALSE(manager.LoadSetting(L"/absent/settings.xml"));

    EXPECT_EQ(textOfStyle(L"道路"), "one\n\ntwo\n");
    EXPECT_EQ(textOfStyle(L"default"), "on\n");
    EXPECT_EQ(textOfStyle(L""), "");
}

TEST_F(HighLightManagerTest, ASettingsFileThatCannotBeLoadedGivesOneWarningWithItsNameAndTheReason)
{
    // file() only composes a path, so the folder and the fifo can be created after this list. The
    // first path stays absent.
    const std::pair<std::string, const char*> cases[] = {
        {folder.file("absent.xml"), "no such file"},
        {folder.file("folder.xml"), "it is a folder"},
        // Opening one to read would wait for a writer.
        {folder.file("fifo.xml"), "not a file"},
        {folder.write("cut.xml", "<s><s StyleName='Sky' HighLightFile='on.txt'/>"), "not well-formed"},
    };
    std::filesystem::create_directories(folder.file("folder.xml"));
    ASSERT_EQ(mkfifo(folder.file("fifo.xml").c_str(), 0600), 0);
    for (const auto& [file, reason] : cases) {
        const support::CapturedLog log;
        EXPECT_FALSE(manager.LoadSetting(StringConvUtil::AnsiToUNICODE(file)));
        EXPECT_THAT(log.warnings(), ElementsAre(AllOf(HasSubstr(file), HasSubstr(reason))));
    }
    // After four failed loads the manager must still accept a new style quietly and know its
    // earlier ones.
    const support::CapturedLog log;
    addStyle("Sky", "blue");
    EXPECT_THAT(log.warnings(), IsEmpty());
    EXPECT_EQ(textOfStyle(L"default"), "on\n");
}

TEST_F(HighLightManagerTest, StartsWithTheSettingsInTheSystemFolder)
{
    folder.write("System/Veltrix_Setting/HighLightManager/on.txt", "installed");
    folder.write("System/Veltrix_Setting/HighLightManager/HighLightSetting.xml",
                 "<s><s StyleName='default' HighLightFile='on.txt'/></s>");
    const std::string former = PathUtil::getApplicationPath();
    PathUtil::setApplicationPath(folder.file("bin"));
    // The temporary manager reads its settings as it is constructed, so the path has to be set
    // before. It is gone by the time the mark is read.
    HighLightManager().HighLight(a, true, L"default");
    // The path is shared by the whole process, so it is put back for the tests that follow.
    PathUtil::setApplicationPath(former);
    EXPECT_EQ(TextOf(marksOf(a).text), "installed\n");
}

TEST_F(HighLightManagerTest, AHoveredNodeStaysLitOnlyWhileItIsSelected)
{
    // Node b is both selected and hovered, a only hovered, and the null entry must be skipped.
    // Ending the hover darkens a alone.
    manager.HighLight(b, true, L"default");
    manager.HighLightHit({a, b, nullptr}, L"default");
    manager.ClearHit();
    EXPECT_EQ(TextOf(marksOf(a).text), "");
    EXPECT_EQ(TextOf(marksOf(b).text), "on\n");

    // Switching the highlight off darkens the node but leaves it in the list, which ClearHighLight
    // empties later.
    manager.HighLight(b, false, L"default");
    EXPECT_EQ(TextOf(marksOf(b).text), "");
    EXPECT_THAT(manager.GetHighLightNodes(), ElementsAre(b));

    // Clearing the selection during a hover must also make the manager forget that b was selected.
    // Otherwise b would stay lit after the next ClearHit.
    manager.HighLightHit({a}, L"default");
    manager.ClearHighLight();
    manager.HighLightHit({b}, L"default");
    manager.ClearHit();
    EXPECT_EQ(TextOf(marksOf(a).text) + TextOf(marksOf(b).text), "");
    EXPECT_THAT(manager.GetHighLightNodes(), IsEmpty());
}

TEST_F(HighLightManagerTest, WithoutAnActiveViewOnlyTheListsChange)
{
    isActive = false;
    manager.HighLight(a, true, L"default");
    // Goes one step further than an inactive view: there is no main frame to ask for one.
    kvx::platform::frame::CFrameManager::SetMainFrame(nullptr);
    manager.HighLight(b, true, L"default");
    EXPECT_EQ(TextOf(marksOf(a).text) + TextOf(marksOf(b).text), "");
    EXPECT_THAT(manager.GetHighLightNodes(), ElementsAre(a, b));
}

TEST_F(HighLightManagerTest, HighlightAndTransparencyComeOffInEitherOrder)
{
    for (const bool highlightGoesFirst : {true, false}) {
        manager.HighLight(a, true, L"pink");
        manager.SetTransparent({a, nullptr}, true);
        // "pink" leaves useNew unset, so the mark seen here comes from the transparency.
        EXPECT_TRUE(marksOf(a).useNew);

        highlightGoesFirst ? manager.ClearHighLight() : manager.ClearTransparent();
        EXPECT_EQ(marksOf(a).transparent, highlightGoesFirst);
        EXPECT_EQ(TextOf(marksOf(a).text).empty(), highlightGoesFirst);
        // The callback serves both states, so it must stay until the second one ends.
        EXPECT_NE(a->getCullCallback(), nullptr);

        highlightGoesFirst ? manager.ClearTransparent() : manager.ClearHighLight();
        RunPreFrameEvents();
        EXPECT_EQ(a->getCullCallback(), nullptr);
    }
}

TEST_F(HighLightManagerTest, ReappliesTheTransparencyOfTheNearestMarkedAncestor)
{
    // From the outside in, the nodes are outer, inner, an element that is not made transparent,
    // and a. The search from a must pass over that element to reach inner.
    const osg::ref_ptr<osg::Node> inner = createElement(createElement(a));
    const osg::ref_ptr<osg::Node> outer = createElement(inner);
    manager.SetTransparent({a, inner, outer}, true);
    // This style unsets a mark that transparency sets, which shows where that was applied again.
    manager.HighLight({a, inner, outer}, true, L"pink");
    RunPreFrameEvents();

    // Starting from a reaches inner and not a itself. There is no marked ancestor above outer, and
    // a null node has none at all, so both calls must change nothing.
    for (osg::Node* node : {a, outer, {}})
        manager.ReapplyTransparency(node);
    EXPECT_FALSE(marksOf(a).useNew);
    EXPECT_TRUE(marksOf(inner).useNew);
    EXPECT_FALSE(marksOf(outer).useNew);
}

TEST_F(HighLightManagerTest, NodesMarkedAlikeShareOneStateSet)
{
    const osg::ref_ptr<osg::Node> c = createElement();
    manager.HighLight({a, b}, true, L"default");
    manager.HighLight(c, true, L"pink");
    RunPreFrameEvents();
    HighLightStateSetCache& cache = HighLightStateSetCache::Instance();
    // Equal marks must give the same object, not merely an equal one. Node c differs from the
    // others in useNew, and a node without marks gets none.
    EXPECT_EQ(cache.GetStateSet(*a), cache.GetStateSet(*b));
    EXPECT_NE(cache.GetStateSet(*a), cache.GetStateSet(*c));
    EXPECT_EQ(cache.GetStateSet(*createElement()), nullptr);
}

TEST_F(HighLightManagerTest, TheHostsCullCallbacksSurviveUnchanged)
{
    // The host may use one callback on several nodes. The manager may therefore put its own in
    // front and nest this one, but must not attach anything to it.
    const osg::ref_ptr<osg::Callback> shared = new osg::NodeCallback;
    a->setCullCallback(shared);
    manager.HighLight({a, b}, true, L"default");
    manager.SetTransparent({a}, true);
    RunPreFrameEvents();
    const osg::ref_ptr<osg::Callback> later = new osg::NodeCallback;
    // Added while the highlight is on, so it joins the manager's callback. Removing the highlight
    // must not take it along.
    b->addCullCallback(later);
    EXPECT_EQ(a->getCullCallback()->getNestedCallback(), shared);
    EXPECT_EQ(shared->getNestedCallback(), nullptr);

    manager.ClearHighLight();
    manager.ClearTransparent();
    RunPreFrameEvents();
    EXPECT_EQ(a->getCullCallback(), shared);
    EXPECT_EQ(b->getCullCallback(), later);
}

TEST_F(HighLightManagerTest, NothingStaysLitAfterTwoThreadsHaveUsedIt)
{
    const auto work = [this](const osg::ref_ptr<osg::Node>& node) {
        for (int i = 0; i < 2000; ++i) {
            manager.HighLight(node, true, L"default");
            // Both threads hover both nodes, so they compete for the same marks and not only for
            // the manager's lists.
            manager.HighLightHit({a, b}, L"default");
            manager.SetTransparent({node}, true);
            manager.ReapplyTransparency(node->asGroup()->getChild(0));
            manager.ClearHit();
            manager.ClearTransparent();
            manager.ClearHighLight();
            // Only the test's own thread runs the events, while the other thread keeps adding
            // changes.
            if (node == b)
                RunPreFrameEvents();
        }
    };
    std::thread other(work, a);
    work(b);
    // The other thread must have finished before the last run of the events, or a late change
    // could be left waiting.
    other.join();
    RunPreFrameEvents();
    EXPECT_EQ(a->getCullCallback(), nullptr);
    EXPECT_EQ(b->getCullCallback(), nullptr);
}
