#include "shell/window/ImagePrefault.h"

#include "SharedPages.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// An image over shared memory none of whose pages holds memory yet, as a
// window's image is when the X server has just made it.
struct FreshImage
{
    static constexpr int width = 1024;
    static constexpr int height = 512;

    FreshImage()
        : memory(qsizetype(width) * height * 4)
        , image(memory.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied)
    {
        dropAllPages();
    }
    qsizetype pages() const { return memory.size() / SharedPages::pageSize(); }
    void dropAllPages()
    {
        for (qsizetype index = 0; index < pages(); ++index)
            memory.dropPage(index);
    }

    SharedPages memory;
    QImage image;
};

} // namespace

TEST(ImagePrefault, MapsInEveryPageOfTheImageAndLetsGoOfIt)
{
    FreshImage fresh;
    ASSERT_NE(fresh.memory.data(), nullptr);
    ASSERT_EQ(fresh.memory.residentPages(), 0);

    ImagePrefault prefault;
    prefault.start(fresh.image);
    EXPECT_TRUE(waitUntil([&] { return fresh.memory.residentPages() == fresh.pages(); }));
    prefault.stop();

    // Once stopped it reads nothing more, and memory it went through is not walked again.
    fresh.dropAllPages();
    prefault.start(fresh.image);
    prefault.stop();
    EXPECT_EQ(fresh.memory.residentPages(), 0);
}

TEST(ImagePrefault, StartsOverOnOtherMemory)
{
    FreshImage first;
    FreshImage second;
    ImagePrefault prefault;
    prefault.start(first.image);
    prefault.start(second.image);
    EXPECT_TRUE(waitUntil([&] { return second.memory.residentPages() == second.pages(); }));
}
