/*
 * Checks the values derived from habit and work session data, and what makes two records differ.
 * Habit cases run the raw form texts and weekdays through makeHabitInput() and compare the cleaned
 * result. The session tests build rows with session() and distraction(), then either bundle them
 * with makeWorkSessionWithDetails() or add up their time with secondsLostTo(). The remaining tests
 * make sure that an absent optional does not compare equal to a present one.
 */
#include "model/Habit.h"
#include "model/IsoDateTime.h"
#include "model/Note.h"
#include "model/WorkSession.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

QDateTime at(const char *iso)
{
    // A text that does not parse would leave an empty optional to dereference, so callers pass
    // full date-times with a zone.
    return *parseIsoDateTime(QString::fromLatin1(iso));
}

struct HabitInputCase
{
    // Becomes part of the test's name through the function given at instantiation, so it must be
    // unique and made of letters and digits.
    const char *name;
    QString nameText;
    QString descriptionText;
    QList<qint64> weekdays;
    QString expectedName;
    std::optional<QString> expectedDescription;
    QList<qint64> expectedWeekdays;
};

class HabitInputTest : public ::testing::TestWithParam<HabitInputCase>
{
};

TEST_P(HabitInputTest, TargetsOneTimePerChosenWeekday)
{
    const HabitInputCase &c = GetParam();
    const HabitInput input = makeHabitInput(c.nameText, c.descriptionText, c.weekdays, true);
    EXPECT_EQ(input.name, c.expectedName);
    EXPECT_EQ(input.description, c.expectedDescription);
    EXPECT_EQ(input.consistencyDays, c.expectedWeekdays);
    // The weekly target is not an input of its own: it is the number of distinct weekdays left
    // after cleaning.
    EXPECT_EQ(input.targetPerWeek, c.expectedWeekdays.size());
    EXPECT_EQ(input.projectId, std::nullopt);
    EXPECT_TRUE(input.active);
}

// Weekdays come out sorted and without repeats: {5, 1, 3} gives {1, 3, 5}, and {6, 6, 0} gives {0,
// 6} with a target of 2, not 3. Texts lose surrounding spaces and tabs, and a description with
// nothing left becomes absent instead of empty.
INSTANTIATE_TEST_SUITE_P(
    Drawer, HabitInputTest,
    ::testing::Values(HabitInputCase{"MondayWednesdayFriday", "Run", "5k", {5, 1, 3}, "Run", QString("5k"), {1, 3, 5}},
                      HabitInputCase{"NoWeekday", "Read", "", {}, "Read", std::nullopt, {}},
                      HabitInputCase{"BlankDescription", "\tRead ", " \t", {0}, "Read", std::nullopt, {0}},
                      HabitInputCase{"RepeatedWeekday", "Read", " x ", {6, 6, 0}, "Read", QString("x"), {0, 6}}),
    [](const auto &info) { return std::string(info.param.name); });

// A running session has neither end nor duration; an ended one is built by passing both, since
// neither is computed from the other here.
WorkSession session(std::optional<QDateTime> end, std::optional<qint64> duration)
{
    return {"s-1",       "user-1", std::nullopt, at("2026-03-03T09:00:00Z"), end, duration, at("2026-03-03T09:00:00Z"),
            std::nullopt};
}

// The row starts out open, without a duration; tests that need a closed one set durationSeconds
// afterwards.
WorkSessionDistraction distraction(const char *id, qint64 offset)
{
    return {id, "s-1", "Idle", offset, std::nullopt, at("2026-03-03T09:00:00Z")};
}

TEST(WorkSessionWithDetails, BuildsIdAndCountsFromItsParts)
{
    // The details take over the session's id, and empty lists must give counts of zero.
    const WorkSessionWithDetails empty = makeWorkSessionWithDetails(session(std::nullopt, std::nullopt), {}, {}, {});
    EXPECT_EQ(empty.id, "s-1");
    EXPECT_EQ(empty.tasksCompletedCount, 0);
    EXPECT_EQ(empty.distractionsCount, 0);
    EXPECT_EQ(empty.notificationsCount, 0);

    const WorkSessionTask task{"t",         "s-1", "i", 60, at("2026-03-03T09:01:00Z"), at("2026-03-03T09:01:00Z"),
                               std::nullopt};
    const WorkSessionNotification note{"m", "s-1", "One minute", 60, at("2026-03-03T09:01:00Z")};
    // The three lists have different lengths, 1, 2 and 3, so a count taken from the wrong list
    // cannot pass.
    const WorkSessionWithDetails full = makeWorkSessionWithDetails(
        session(std::nullopt, std::nullopt), {task}, {distraction("a", 5), distraction("b", 9)}, {note, note, note});
    EXPECT_EQ(full.tasksCompletedCount, 1);
    EXPECT_EQ(full.distractionsCount, 2);
    EXPECT_EQ(full.notificationsCount, 3);
}

TEST(WorkSessionWithDetails, ComparesListsInOrder)
{
    // Both values hold the same two rows and the same counts; the order alone makes them unequal.
    const auto forward = makeWorkSessionWithDetails(session(std::nullopt, std::nullopt), {},
                                                    {distraction("a", 5), distraction("b", 9)}, {});
    const auto backward = makeWorkSessionWithDetails(session(std::nullopt, std::nullopt), {},
                                                     {distraction("b", 9), distraction("a", 5)}, {});
    EXPECT_NE(forward, backward);
    EXPECT_EQ(forward,
              makeWorkSessionWithDetails(session(std::nullopt, std::nullopt), {},
                                         {distraction("a", 5), distraction("b", 9)}, {}));
}

TEST(WorkSessionTimeLost, ASecondTwoRowsCoverIsLostOnce)
{
    // Rows as {offset into the session, duration}; none: still open.
    using Row = std::pair<qint64, std::optional<qint64>>;
    // Each row covers the stretch from its offset to offset plus duration, and the expected loss
    // is the length of the union. For {100, 60}, {0, 50}, {30, 40} the stretches are 100 to 160, 0
    // to 50 and 30 to 70; the last two merge into 0 to 70, so 70 + 60 = 130 rather than the plain
    // sum of 150.
    const struct
    {
        const char *name;
        QList<Row> rows;
        qint64 lost;
    } cases[] = {
        {"no rows", {}, 0},
        {"one after another", {{10, 20}, {30, 25}}, 45},
        {"apart", {{0, 250}, {400, 50}}, 300},
        {"an idle stretch inside an app's distraction", {{10, 120}, {40, 30}}, 120},
        {"an idle stretch dated back into the distraction before it", {{6, 30}, {0, 100}}, 100},
        {"overlapping in part, in any order", {{100, 60}, {0, 50}, {30, 40}}, 130},
        {"an open row and a zero-length one lose nothing", {{0, std::nullopt}, {5, 0}, {5, 10}}, 10},
        {"three on one stretch", {{0, 60}, {0, 60}, {0, 60}}, 60},
    };
    for (const auto &c : cases) {
        QList<WorkSessionDistraction> rows;
        for (const auto &[offset, duration] : c.rows) {
            WorkSessionDistraction row = distraction("d", offset);
            row.durationSeconds = duration;
            rows << row;
        }
        // Every case runs in this one test, so the name is printed to show which of them failed.
        EXPECT_EQ(secondsLostTo(rows), c.lost) << c.name;
    }
}

TEST(WorkSessionEquality, RunningAndEndedSessionsDiffer)
{
    EXPECT_NE(session(std::nullopt, std::nullopt), session(at("2026-03-03T10:00:00Z"), 3600));
}

TEST(NoteEquality, UpdatedAtAbsentDiffersFromPresent)
{
    const Note note{"n", "u", "t", "b", at("2026-03-03T09:00:00Z"), std::nullopt, std::nullopt, std::nullopt};
    Note changed = note;
    // The new value equals createdAt, so the notes differ in nothing but whether updatedAt is
    // present.
    changed.updatedAt = note.createdAt;
    EXPECT_NE(note, changed);
}

} // namespace
