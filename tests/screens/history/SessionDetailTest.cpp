/*
 * Drives the detail view of one session through renaming, switching sessions, showing figures and
 * deleting. The fixture joins a SessionDetail to a fake history, a manual clock and a counter of
 * close calls. Setting hold on the fake keeps its answers back until a release, which lets a test
 * look at the state between a request and its answer; drainEvents then lets the answer arrive.
 * Setting failure makes the requests fail instead.
 */
#include "HistoryFixture.h"

#include "base/ManualClock.h"
#include "screens/history/SessionDetail.h"
#include "screens/history/fake/FakeSessionHistory.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

class SessionDetailTest : public ::testing::Test
{
protected:
    // Each test starts with the named session on show and both sessions in the store.
    SessionDetailTest()
    {
        source.stored = {named, unnamed};
        detail.show(named);
    }

    // Goes the whole way from opening the field to saving. With hold unset the answer is already
    // in when this returns, so such tests need no drainEvents.
    void rename(const QString &text)
    {
        detail.beginEditing();
        detail.setNameDraft(text);
        detail.saveName();
    }

    const WorkSessionWithDetails named = storedSession("s1", at(2026, 3, 4, 9, 0), 1800, QStringLiteral("Deep work"));
    const WorkSessionWithDetails unnamed = storedSession("s2", at(2026, 3, 4, 17, 0));
    ManualClock clock{at(2026, 3, 4, 18, 0)};
    FakeSessionHistory source;
    int closes = 0;
    // Declared last because it is built from source and clock and its callback counts in closes.
    // Members are built in this order and destroyed in reverse.
    SessionDetail detail{source, [this] { ++closes; }, clock, berlin};
};

TEST_F(SessionDetailTest, ARenameShowsAtOnceAndIsKeptOnceStored)
{
    source.hold = true;
    rename(QStringLiteral("  Writing\t"));
    EXPECT_FALSE(detail.isEditingName());
    EXPECT_TRUE(detail.isSaving());
    // The new name is on show although the store has not answered yet.
    EXPECT_EQ(detail.displayedName(), "Writing") << "spaces and tabs at the ends go";
    EXPECT_EQ(source.renames, QStringList({"Writing"}));
    source.release();
    drainEvents();
    EXPECT_FALSE(detail.isSaving());
    EXPECT_EQ(detail.savedName(), "Writing");
    // Cancel returns to the name that save sent.
    detail.beginEditing();
    detail.setNameDraft(QStringLiteral("Something else"));
    detail.cancelEditing();
    EXPECT_EQ(detail.displayedName(), "Writing");
}

TEST_F(SessionDetailTest, AFailedRenameGoesBackToTheStoredName)
{
    source.failure = QStringLiteral("offline");
    rename(QStringLiteral("Writing"));
    EXPECT_FALSE(detail.isSaving());
    // The new name is taken back after the failure, and savedName never moves to a name that was
    // not stored.
    EXPECT_EQ(detail.displayedName(), "Deep work");
    EXPECT_EQ(detail.savedName(), "Deep work");
    EXPECT_EQ(detail.nameError(), QString()) << "the state's alert tells why";
}

TEST_F(SessionDetailTest, AnEmptyNameIsRefusedAndTheOldNameStays)
{
    // A null string and one of blanks and tabs take the same path: editing ends, the old name
    // returns and the complaint is set.
    for (const QString &empty : {QString(), QStringLiteral(" \t ")}) {
        rename(empty);
        EXPECT_TRUE(source.renames.isEmpty()) << "nothing is sent";
        EXPECT_FALSE(detail.isEditingName());
        EXPECT_EQ(detail.displayedName(), "Deep work");
        EXPECT_EQ(detail.nameError(), "A session name can't be empty.");
    }
    detail.beginEditing();
    EXPECT_EQ(detail.nameError(), QString()) << "editing again clears the complaint";
}

TEST_F(SessionDetailTest, OnlyTheLastOfTwoQuickSavesCounts)
{
    source.hold = true;
    rename(QStringLiteral("First"));
    rename(QStringLiteral("Second"));
    // The first answers last: it must not take the name back.
    source.releaseNewestFirst();
    drainEvents();
    EXPECT_EQ(source.renames, QStringList({"First", "Second"}));
    EXPECT_EQ(detail.displayedName(), "Second");
    EXPECT_EQ(detail.savedName(), "Second");
    EXPECT_FALSE(detail.isSaving());
}

TEST_F(SessionDetailTest, ANamelessSessionShowsItsDefaultName)
{
    detail.show(unnamed);
    // The default name comes from the start time, here 17:00.
    EXPECT_EQ(detail.displayedName(), "Evening Session");
    detail.beginEditing();
    // The default name is not offered as a draft, so it cannot be saved by accident as a real
    // name.
    EXPECT_EQ(detail.displayedName(), QString()) << "the field starts empty";
}

TEST_F(SessionDetailTest, AnotherSessionStartsAnewANewerRecordOfTheSameDoesNot)
{
    bool replaced = false;
    QObject::connect(&detail, &SessionDetail::sessionReplaced, [&replaced] { replaced = true; });
    detail.beginEditing();
    detail.setNameDraft(QStringLiteral("Typing"));
    // Same id with another stored name, as a reload would bring. The id decides whether the edit
    // under way survives.
    WorkSessionWithDetails reloaded = named;
    reloaded.base.name = QStringLiteral("Stored elsewhere");
    detail.show(reloaded);
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(detail.isEditingName());
    EXPECT_EQ(detail.nameDraft(), "Typing");

    detail.show(unnamed);
    EXPECT_TRUE(replaced);
    EXPECT_FALSE(detail.isEditingName());
    EXPECT_EQ(detail.savedName(), QString());
}

TEST_F(SessionDetailTest, FiguresOfAStoredSession)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    WorkSessionWithDetails session = named;
    // Without a duration and an end, the view has to fill both gaps. The clock stands at 18:00,
    // hence "6:00 PM".
    session.base.durationSeconds.reset();
    session.base.endTime.reset();
    session.tasksCompletedCount = 1;
    session.distractionsCount = 2;
    session.notificationsCount = 1;
    session.distractions = {{"d1", "s1", "Slack", 10, std::nullopt, {}}, {"d2", "s1", "Idle", 20, std::nullopt, {}}};
    detail.show(session);
    EXPECT_EQ(detail.figures(english), (SessionFigures{"0:00", "9:00 AM", "6:00 PM", 1, 2, 1, std::nullopt}))
        << "no duration reads 0:00, no end reads now, no lost time no line";

    session.base.durationSeconds = 5400;
    session.base.endTime = at(2026, 3, 4, 10, 30);
    // The lost time adds up the distractions: 3000 + 900 = 3900 s, which is 1h 5m. The 5400 s of
    // the session read 1:30:00.
    session.distractions = {{"d1", "s1", "Slack", 10, 3000, {}}, {"d2", "s1", "Idle", 3010, 900, {}}};
    detail.show(session);
    EXPECT_EQ(detail.figures(english), (SessionFigures{"1:30:00", "9:00 AM", "10:30 AM", 1, 2, 1, "1h 5m lost"}));
}

TEST_F(SessionDetailTest, DeletingClosesOnceTheStateIsDoneEvenWhenItFailed)
{
    source.hold = true;
    detail.deleteSession();
    detail.deleteSession();
    EXPECT_TRUE(detail.isDeleting());
    EXPECT_EQ(source.deletes, QStringList({"s1"})) << "a second click starts no second delete";
    // Closing waits for the answer to the delete, not for the click.
    EXPECT_EQ(closes, 0);
    source.release();
    drainEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(detail.isDeleting());
    EXPECT_EQ(source.stored, QList<WorkSessionWithDetails>({unnamed}));

    source.hold = false;
    source.failure = QStringLiteral("offline");
    detail.show(unnamed);
    detail.deleteSession();
    // The failed delete raises the count from 1 to 2 although the session is still in the store.
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(source.stored, QList<WorkSessionWithDetails>({unnamed}));
}

} // namespace
