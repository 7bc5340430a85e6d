#include "shell/window/BlankPageReturn.h"

#include "SharedPages.h"

#include "base/ManualClock.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace wenu;

namespace {

const qsizetype page = SharedPages::pageSize();

// The pages of memory laid out as bytes shows that hold only zeros.
qsizetype blankPagesIn(const QByteArray &bytes)
{
    qsizetype count = 0;
    for (qsizetype offset = 0; offset < bytes.size(); offset += page) {
        const QByteArrayView chunk = QByteArrayView(bytes).sliced(offset, qMin(page, bytes.size() - offset));
        count += std::all_of(chunk.begin(), chunk.end(), [](char byte) { return byte == 0; }) ? 1 : 0;
    }
    return count;
}

// A screen-sized window image in shared memory, showing a panel column down
// its left edge and nothing elsewhere.
struct PanelImage : SharedImage
{
    static constexpr int width = 1920;
    static constexpr int height = 1080;

    PanelImage()
        : SharedImage(width, height)
    {
        image.fill(Qt::transparent);
        for (int y = 0; y < height; ++y)
            std::memset(image.scanLine(y) + 40, 0xff, 330 * 4);
        shown = QByteArray(reinterpret_cast<const char *>(memory.data()), memory.size());
    }
    bool showsTheSame() const { return std::memcmp(shown.constData(), memory.data(), std::size_t(shown.size())) == 0; }
    // Counted in the copy: reading a page handed back would give it memory again.
    qsizetype blankPages() const { return blankPagesIn(shown); }

    QByteArray shown;
};

constexpr auto ms = std::chrono::milliseconds(1);

// Time enough for every slice of the return.
Clock::Duration wholeReturn(const PanelImage &panel)
{
    return BlankPageReturn::sliceGap * (panel.memory.size() / page / BlankPageReturn::pagesPerSlice + 2);
}

} // namespace

TEST(BlankPageRuns, FindsTheWholePagesThatHoldOnlyZeros)
{
    struct Case
    {
        const char *name;
        QList<qsizetype> marked; // byte offsets that hold a one
        QList<qsizetype> dropped; // pages without memory
        qsizetype cut; // bytes left out at the start and at the end
        QList<PageRun> runs; // in pages of the memory
    };
    const QList<Case> cases{
        {"all blank", {}, {}, 0, {{0, 6}}},
        {"a mark in the last byte of a page splits the run", {3 * page - 1}, {}, 0, {{0, 2}, {3, 6}}},
        {"marks at both ends", {0, 6 * page - 1}, {}, 0, {{1, 5}}},
        {"every page marked", {0, page, 2 * page, 3 * page, 4 * page, 5 * page}, {}, 0, {}},
        {"a start and an end within pages leave both partial pages out", {}, {}, 8, {{1, 5}}},
        {"a page without memory is left alone", {}, {2}, 0, {{0, 2}, {3, 6}}},
    };
    for (const Case &c : cases) {
        SharedPages memory(6 * page);
        ASSERT_NE(memory.data(), nullptr);
        for (const qsizetype offset : c.marked)
            memory.data()[offset] = 1;
        for (const qsizetype index : c.dropped)
            memory.dropPage(index);
        QList<PageRun> expected;
        for (const PageRun &run : c.runs)
            expected.push_back({run.begin * page - c.cut, run.end * page - c.cut});
        EXPECT_EQ(blankPageRuns(memory.data() + c.cut, memory.size() - 2 * c.cut, page), expected) << c.name;
        for (const qsizetype index : c.dropped)
            EXPECT_FALSE(memory.isResident(index)) << c.name << ": read, and so given memory again";
    }
}

TEST(BlankPageReturn, HandsBackTheBlankPagesOncePaintingPausesAndShowsTheSame)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    PanelImage panel;
    ASSERT_NE(panel.memory.data(), nullptr);
    const qsizetype allPages = panel.memory.size() / page;
    const qsizetype blankPages = panel.blankPages();
    ASSERT_EQ(panel.memory.residentPages(), allPages);
    ASSERT_GT(blankPages, allPages / 4);
    BlankPageReturn blank([&] { return &panel.image; }, clock);

    blank.notePaint();
    clock.advance(BlankPageReturn::idleTime - ms);
    blank.notePaint(); // the wait starts again
    clock.advance(BlankPageReturn::idleTime - ms);
    EXPECT_EQ(blank.returnedBytes(), 0);
    EXPECT_EQ(panel.memory.residentPages(), allPages);

    clock.advance(ms + wholeReturn(panel));
    EXPECT_EQ(blank.returnedBytes(), blankPages * page);
    EXPECT_EQ(panel.memory.residentPages(), allPages - blankPages);
    // Looking again leaves the pages handed back without memory.
    clock.advance(BlankPageReturn::idleTime + wholeReturn(panel));
    EXPECT_EQ(blank.returnedBytes(), blankPages * page);
    EXPECT_EQ(panel.memory.residentPages(), allPages - blankPages);

    // The next paint gets every page back at once, still blank.
    blank.aboutToPaint();
    EXPECT_EQ(blank.returnedBytes(), 0);
    EXPECT_EQ(panel.memory.residentPages(), allPages);
    EXPECT_TRUE(panel.showsTheSame());

    // Nothing was painted after all: they go back once more.
    clock.advance(BlankPageReturn::idleTime + wholeReturn(panel));
    EXPECT_EQ(blank.returnedBytes(), blankPages * page);
    EXPECT_EQ(panel.memory.residentPages(), allPages - blankPages);
    EXPECT_TRUE(panel.showsTheSame());
}

TEST(BlankPageReturn, APaintDuringTheReturnPutsTheRestOffAndKeepsWhatItDrew)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    PanelImage panel;
    ASSERT_NE(panel.memory.data(), nullptr);
    BlankPageReturn blank([&] { return &panel.image; }, clock);

    blank.notePaint();
    clock.advance(BlankPageReturn::idleTime);
    const qsizetype firstSlice = blank.returnedBytes();
    EXPECT_GT(firstSlice, 0);

    // The last rows, not yet looked at, get a card before the return reaches them.
    for (int y = PanelImage::height - 100; y < PanelImage::height; ++y)
        std::memset(panel.image.scanLine(y) + 1000 * 4, 0x80, 200 * 4);
    panel.shown = QByteArray(reinterpret_cast<const char *>(panel.memory.data()), panel.memory.size());
    blank.notePaint();
    clock.advance(wholeReturn(panel));
    EXPECT_EQ(blank.returnedBytes(), firstSlice);

    const qsizetype blankPages = panel.blankPages();
    clock.advance(BlankPageReturn::idleTime + wholeReturn(panel));
    EXPECT_EQ(panel.memory.residentPages(), panel.memory.size() / page - blankPages);
    EXPECT_TRUE(panel.showsTheSame());
}

TEST(BlankPageReturn, LeavesPrivateMemoryReadingAsBefore)
{
    // Without shared memory the image lives on the heap.
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < image.height(); y += 3)
        std::memset(image.scanLine(y) + 40, 0xff, 330 * 4);
    const QImage before = image.copy();
    BlankPageReturn blank([&] { return &image; }, clock);
    blank.notePaint();
    clock.advance(BlankPageReturn::idleTime + std::chrono::seconds(1));
    EXPECT_GT(blank.returnedBytes(), 0);
    EXPECT_EQ(image, before);
}
