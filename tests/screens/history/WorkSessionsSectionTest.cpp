/*
 * Checks how the list of sessions follows the days chosen in the calendar. A tap changes the dates
 * held by the fake history, the section reads the sessions of those days, and its status, list and
 * message text follow from the answer. Tests fill the fake first and call make afterwards, since
 * building the section already starts a read. With hold set, reads stay open so that loading and
 * late answers can be seen.
 */
#include "HistoryFixture.h"

#include "base/ManualClock.h"
#include "screens/history/WorkSessionsSection.h"
#include "screens/history/fake/FakeSessionHistory.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

using Status = WorkSessionsSection::Status;

class WorkSessionsSectionTest : public ::testing::Test
{
protected:
    // The calendar starts open on 20 March 2026 with no range end, so one day is chosen and March
    // is the month that tap works in.
    WorkSessionsSectionTest()
    {
        source.setCalendarDates({now, std::nullopt, now});
        source.setCalendarExpanded(true);
    }

    QStringList shownIds() const
    {
        QStringList ids;
        for (const WorkSessionWithDetails &session : section->sessions())
            ids << session.id;
        return ids;
    }
    WorkSessionsSection &make()
    {
        // Built on demand and not in the constructor, so that a test can set stored sessions, hold
        // or failure before the first read.
        section = std::make_unique<WorkSessionsSection>(
            source, [this](const WorkSessionWithDetails &session) { opened << session.id; }, clock, berlin);
        return *section;
    }
    // The day of the displayed month (March 2026).
    void tap(int day) { section->tapDay(day); }

    // Declared before clock, which is initialised from it.
    const QDateTime now = at(2026, 3, 20, 10, 0);
    ManualClock clock{now};
    FakeSessionHistory source;
    std::unique_ptr<WorkSessionsSection> section;
    QStringList opened;
};

TEST_F(WorkSessionsSectionTest, APastDayShowsItsStoredSessionsHoweverManyCameLater)
{
    // Twenty sessions on the days after the 2nd: that day is far beyond the ten most recent.
    QList<WorkSessionWithDetails> stored{storedSession("early", at(2026, 3, 2, 8, 0)),
                                         storedSession("late", at(2026, 3, 2, 21, 0))};
    // i % 17 spreads the twenty sessions over the 3rd to the 19th, with the 3rd to the 5th getting
    // two each. The minute i keeps the start times apart.
    for (int i = 0; i < 20; ++i)
        stored << storedSession(QStringLiteral("recent%1").arg(i), at(2026, 3, 3 + i % 17, 9, i));
    source.stored = stored;
    make();
    tap(2);
    EXPECT_EQ(section->status(), Status::loaded);
    EXPECT_EQ(shownIds(), QStringList({"late", "early"})) << "newest first";
    EXPECT_EQ(section->messageText(), QString());

    // The index counts in the displayed order, newest first, so 1 is "early".
    section->select(1);
    EXPECT_EQ(opened, QStringList({"early"}));
}

TEST_F(WorkSessionsSectionTest, ARangeReadsEveryDayBetweenItsEnds)
{
    // The times sit on the edges of the days: 23:59 on the 12th is in, while 23:59 on the 9th and
    // 0:00 on the 13th are out.
    source.stored = {storedSession("d10", at(2026, 3, 10, 23, 50)), storedSession("d11", at(2026, 3, 11, 0, 0)),
                     storedSession("d12", at(2026, 3, 12, 23, 59)), storedSession("d13", at(2026, 3, 13, 0, 0)),
                     storedSession("d9", at(2026, 3, 9, 23, 59))};
    make();
    // The later day first: the range still runs from the 10th to the 12th.
    tap(12);
    tap(10);
    EXPECT_FALSE(section->calendar().isSelectingRange());
    EXPECT_EQ(shownIds(), QStringList({"d12", "d11", "d10"}));
    // Tapping one day twice leaves that day alone.
    tap(13);
    tap(13);
    EXPECT_EQ(source.calendarDates().rangeEndDate, std::nullopt);
    EXPECT_EQ(shownIds(), QStringList({"d13"}));
}

TEST_F(WorkSessionsSectionTest, LoadingThenTheListOrTheFailureOrTheEmptyText)
{
    source.stored = {storedSession("s1", at(2026, 3, 20, 8, 0))};
    // Set before make, otherwise the first read would be answered at once and loading would never
    // be seen.
    source.hold = true;
    make();
    EXPECT_EQ(section->status(), Status::loading);
    EXPECT_EQ(section->messageText(), "Loading sessions…");
    EXPECT_TRUE(section->sessions().isEmpty());
    source.release();
    drainEvents();
    EXPECT_EQ(section->status(), Status::loaded);
    EXPECT_EQ(shownIds(), QStringList({"s1"}));

    source.hold = false;
    // The section passes the failure text on unchanged.
    source.failure = QStringLiteral("Failed to load work sessions: offline");
    tap(19);
    EXPECT_EQ(section->status(), Status::failed);
    EXPECT_EQ(section->messageText(), "Failed to load work sessions: offline");

    // The same day again reads again once the store answers.
    source.failure.reset();
    tap(19);
    EXPECT_EQ(section->status(), Status::loaded);
    EXPECT_EQ(section->messageText(), "No work sessions on this day.");
}

TEST_F(WorkSessionsSectionTest, AnAnswerForDaysNoLongerChosenIsDropped)
{
    source.stored = {storedSession("d5", at(2026, 3, 5, 9, 0)), storedSession("d6", at(2026, 3, 6, 9, 0))};
    make();
    source.hold = true;
    tap(5);
    // Without this second tap, the tap on the 6th would close a range from the 5th to the 6th and
    // d5 would belong in the list.
    tap(5); // back to a single day: no new read
    tap(6);
    source.hold = false;
    // Both held reads answer now, the older last; only the newer one counts.
    source.releaseNewestFirst();
    drainEvents();
    EXPECT_EQ(shownIds(), QStringList({"d6"}));
}

TEST_F(WorkSessionsSectionTest, AChangedHistoryIsReadAgainWithoutALoadingFlash)
{
    source.stored = {storedSession("s1", at(2026, 3, 20, 8, 0))};
    make();
    // Building the section has already read, so the test counts from here.
    const int reads = source.readCount;
    source.hold = true;
    // setStored announces the change, which makes the section read again without a tap.
    source.setStored({storedSession("s1", at(2026, 3, 20, 8, 0), 1800, QStringLiteral("Renamed"))});
    EXPECT_EQ(source.readCount, reads + 1);
    EXPECT_EQ(section->status(), Status::loaded);
    EXPECT_EQ(shownIds(), QStringList({"s1"})) << "the old list stays while the read runs";
    source.release();
    drainEvents();
    EXPECT_EQ(section->sessions().first().base.name, QStringLiteral("Renamed"));

    // Paging the calendar keeps the days and reads nothing.
    source.hold = false;
    const int before = source.readCount;
    section->changeMonth(-1);
    EXPECT_EQ(source.readCount, before);
    // From March one page back is February, while the chosen day stays where it was.
    EXPECT_EQ(source.calendarDates().displayedMonth.date().month(), 2);
}

TEST_F(WorkSessionsSectionTest, TodayInvitesToStartASession)
{
    make();
    // The chosen day equals the clock's day. An empty day in the past gets "No work sessions on
    // this day." instead.
    EXPECT_EQ(section->messageText(), "No work sessions today. Start a session to begin tracking!");
}

} // namespace
