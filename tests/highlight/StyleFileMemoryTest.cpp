// How much memory reading a large style file takes, counted by this program's own operator new.

#include "highlight/NodeMarks.h"
#include "support/HighlightHost.h"

#include <gmock/gmock.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) // they bring operators of their own

namespace {

std::atomic<std::size_t> bytesInUse{0};
std::atomic<std::size_t> mostBytesInUse{0};

void* allocate(std::size_t size)
{
    void* memory = std::malloc(std::max<std::size_t>(size, 1));
    if (!memory)
        throw std::bad_alloc();
    const std::size_t inUse = bytesInUse += malloc_usable_size(memory);
    for (std::size_t most = mostBytesInUse;
         inUse > most && !mostBytesInUse.compare_exchange_weak(most, inUse);) {
    }
    return memory;
}

void release(void* memory) noexcept
{
    if (!memory)
        return;
    bytesInUse -= malloc_usable_size(memory);
    std::free(memory);
}

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* memory) noexcept
{
    release(memory);
}
void operator delete[](void* memory) noexcept
{
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    release(memory);
}

namespace {

struct StyleFileMemory : testing::Test, support::HighlightHost
{};

TEST_F(StyleFileMemory, ALargeStyleIsHeldOnceWhileItIsRead)
{
    // Lines with Windows' ends, which the reader changes, and no end on the last.
    constexpr std::size_t kLines = 4 << 20;
    std::string text;
    text.reserve(kLines * 16);
    for (std::size_t i = 0; i < kLines; ++i)
        text += "vec4 c = blue;\r\n";
    text += "// end";
    folder.write("large.txt", text);
    const std::size_t fileBytes = text.size();
    text = std::string();

    mostBytesInUse = bytesInUse.load();
    const std::size_t before = bytesInUse;
    ASSERT_TRUE(loadSettings("<s><s StyleName='large' HighLightFile='large.txt'/></s>"));
    const double peakShare = double(mostBytesInUse - before) / double(fileBytes);
    EXPECT_LT(peakShare, 1.1) << "the file's text is held " << peakShare << " times over at the peak";

    // Hovering and selecting, over and over: the events and the marked nodes share the one text, which the
    // draw reads in each frame.
    const osg::ref_ptr<osg::Node> element = createElement();
    const osg::ref_ptr<osg::Node> other = createElement();
    const std::size_t loaded = bytesInUse;
    mostBytesInUse = loaded;
    for (int move = 0; move < 4; ++move) {
        manager.HighLightHit({move % 2 ? element : other}, L"large");
        manager.HighLight({element, other}, move % 2 == 0, L"large");
        manager.HighLight(element, true, L"large");
        RunPreFrameEvents();
        EXPECT_TRUE(NodeMarks::Of(*element).text);
    }
    EXPECT_LT(mostBytesInUse - loaded, fileBytes / 100) << "a highlight copies the style's text";

    const std::string& read = TextOf(NodeMarks::Of(*element).text);
    EXPECT_EQ(read.size(), kLines * std::string("vec4 c = blue;\n").size() + std::string("// end\n").size());
    const std::string end = "vec4 c = blue;\n// end\n";
    EXPECT_EQ(read.substr(read.size() - end.size()), end);
}

} // namespace

#endif
