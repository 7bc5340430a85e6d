#include "shell/window/ImagePrefault.h"

#include "SharedPages.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// An image over shared memory none of whose pages holds memory yet, as a
// window's image is when the X server has just made it.
struct FreshImage : SharedImage
{
    FreshImage()
        : SharedImage(1024, 512)
    {
        memory.dropAllPages();
    }
};

} // namespace

TEST(ImagePrefault, MapsInEveryPageOfTheImageAndLetsGoOfIt)
{
    FreshImage fresh;
    ASSERT_NE(fresh.memory.data(), nullptr);
    ASSERT_EQ(fresh.memory.residentPages(), 0);

    ImagePrefault prefault;
    prefault.start(fresh.image);
    EXPECT_TRUE(waitUntil([&] { return fresh.memory.residentPages() == fresh.memory.pages(); }));
    prefault.stop();

    // Once stopped it reads nothing more, and memory it went through is not walked again.
    fresh.memory.dropAllPages();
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
    EXPECT_TRUE(waitUntil([&] { return second.memory.residentPages() == second.memory.pages(); }));
}
