/*
 * Checks what a reload shows when its rows are compared on another thread while the main thread
 * keeps changing the list. ComparisonGate occupies the comparing thread, SyncedList starts a
 * reload and runs it up to the comparison, then the test acts on the list, opens the gate and
 * waits for the result. That order of gate, reload, action and opening makes a race between two
 * threads repeatable. The reload's answer tells whether its rows were shown or dropped.
 */
#include "state/core/ListSync.h"
#include "TextRow.h"
#include "state/core/WorkAway.h"

#include "base/Deferred.h"
#include "base/ManualClock.h"
#include "support/AwaitTask.h"

#include <QObject>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

using namespace wenu;

namespace {

// Long enough to be compared away from the main thread.
QList<Row> manyRows(const QString &text)
{
    QList<Row> rows;
    // Five rows above the threshold for comparing away. The ids are the positions as text, so the
    // row with id "1" is at position 1.
    for (qsizetype i = 0; i < compareAwayFrom + 5; ++i)
        rows.append({QString::number(i), text});
    return rows;
}

// Works on its own copy of the list, so calls can be nested to change several rows. The position
// must lie within the list.
QList<Row> with(QList<Row> rows, qsizetype position, const QString &text)
{
    rows[position].text = text;
    return rows;
}

// Where shown first differs from expected, readably; empty when it does not.
std::string firstDifference(const QList<Row> &shown, const QList<Row> &expected)
{
    // Sizes are compared first, because the loop reads both lists at the same index.
    if (shown.size() != expected.size())
        return "sizes " + std::to_string(shown.size()) + " and " + std::to_string(expected.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (!(shown.at(i) == expected.at(i)))
            return "row " + shown.at(i).id.toStdString() + ": " + shown.at(i).text.toStdString() + " instead of "
                + expected.at(i).text.toStdString();
    }
    return {};
}

// Keeps the id, so the changed row still stands for the same record.
Row renamed(const Row &row, const QString &text)
{
    return Row{row.id, text};
}

QCoro::Task<ServiceResult<QList<Row>>> fetched(Deferred<ServiceResult<QList<Row>>> rows)
{
    co_return co_await rows;
}

// Holds the comparing thread, so that the main thread acts while a reload's
// comparison waits, in a known order.
class ComparisonGate
{
public:
    ComparisonGate()
        : m_done(runAway([this] {
            std::unique_lock lock(m_mutex);
            // The condition is tested before sleeping and after each wake-up, so an opening that
            // comes before the wait, or a wake-up without cause, does no harm.
            m_opened.wait(lock, [this] { return m_open; });
        }))
    { }
    // Can be called once, since it moves the task out. It returns when the waiting job has ended,
    // after which nothing on the other thread uses the mutex or the flag.
    void open()
    {
        {
            // Setting the flag under the mutex keeps the change from falling between the waiter's
            // test and its sleep, which would lose the notification. The lock is released before
            // notifying, so the woken thread can take it at once.
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
        awaitTask(std::move(m_done));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
    // Declared last because its initialiser starts the job, which uses the mutex, the condition
    // and the flag; those must exist by then.
    QCoro::Task<> m_done;
};

// A published list of many rows and its bookkeeping, as a feature state holds them.
struct SyncedList
{
    SyncedList() { list.set(manyRows("old")); }

    // Starts a reload whose fetch answers rows, and runs it up to its comparison.
    QCoro::Task<bool> reloadAnswering(const QList<Row> &rows, QObject *by)
    {
        Deferred<ServiceResult<QList<Row>>> answer;
        // The fetch is still unanswered at this point, so the reload stops there until the answer
        // is settled.
        QCoro::Task<bool> reload = reloadList(QPointer<QObject>(by), list, fetched(answer), context, "Failed: ");
        answer.settle(rows);
        // Lets the reload take up the answer and go on to its comparison before the caller gets
        // the task, so what a test does next happens during the comparison.
        drainEvents();
        return reload;
    }
    QCoro::Task<bool> reloadAnswering(const QList<Row> &rows) { return reloadAnswering(rows, &owner); }

    ManualClock clock{QDateTime::fromSecsSinceEpoch(0)};
    StateContext context{clock, [](const QString &) {}};
    QObject owner;
    QList<Row> shown;
    std::optional<ListDelta> lastDelta;
    // Works on shown and publishes through a callback that holds this, so the struct has to stay
    // where it was built.
    RecordList<Row> list{shown, [this](QList<Row> rows, ListDelta delta) {
                             shown = std::move(rows);
                             lastDelta = std::move(delta);
                         }};
};

} // namespace

TEST(ListSyncTest, AReloadComparedAwayShowsItsRowsAndNamesTheChangedOnes)
{
    SyncedList synced;
    // Two rows far apart differ from the old list, so the delta must name positions 3 and 700, in
    // that order, and no others.
    const QList<Row> reloaded = with(with(manyRows("old"), 3, "new"), 700, "new");
    EXPECT_TRUE(awaitTask(synced.reloadAnswering(reloaded)));
    EXPECT_EQ(firstDifference(synced.shown, reloaded), "");
    ASSERT_TRUE(synced.lastDelta && synced.lastDelta->changedInPlace);
    EXPECT_EQ(*synced.lastDelta->changedInPlace, (QList<qsizetype>{3, 700}));
}

// What happens on the main thread while the comparison runs, and what the
// reload must show (or drop) afterwards.
TEST(ListSyncTest, WhatHappensDuringTheComparisonDecidesWhatShows)
{
    struct Case
    {
        const char *name;
        // Runs on the main thread while the gate is still closed.
        std::function<void(RecordList<Row> &)> meanwhile;
        bool shownAfter;
        // Row 1's and row 2's texts after the reload, which brings "reloaded" for both.
        QString row1;
        QString row2;
    };
    // Two rows are needed to tell the results apart. An open edit over a shown reload gives
    // "edited" and "reloaded"; a confirmed edit drops the reload and gives "edited" and "old". Row
    // 1 alone would look the same in both.
    const Case cases[] = {
        {"an edit starts: laid over the reload's rows",
         [](RecordList<Row> &l) { l.update("1", [](const Row &r) { return renamed(r, "edited"); }); }, true, "edited",
         "reloaded"},
        {"an edit is confirmed: the reload is older than the write",
         [](RecordList<Row> &l) { l.confirm(l.update("1", [](const Row &r) { return renamed(r, "edited"); })); }, false,
         "edited", "old"},
        {"a stored write of another kind: the reload is older", [](RecordList<Row> &l) { l.noteStoredWrite(); }, false,
         "old", "old"},
        {"a newer reload lands: this one is dropped",
         [](RecordList<Row> &l) { l.finishReload(l.beginReload(), with(manyRows("newer"), 0, "newer")); }, false,
         "newer", "newer"},
        {"the list is replaced locally: the reload's rows still show",
         [](RecordList<Row> &l) { l.set(manyRows("local")); }, true, "reloaded", "reloaded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SyncedList synced;
        // Has to be made before the reload, so that its job is ahead of the comparison.
        ComparisonGate gate;
        QCoro::Task<bool> reload = synced.reloadAnswering(manyRows("reloaded"));
        c.meanwhile(synced.list);
        gate.open();
        EXPECT_EQ(awaitTask(std::move(reload)), c.shownAfter);
        EXPECT_EQ(synced.shown.at(1).text, c.row1);
        EXPECT_EQ(synced.shown.at(2).text, c.row2);
    }
}

TEST(ListSyncTest, AnEditRefusedDuringTheComparisonDoesNotReturnWithTheReload)
{
    SyncedList synced;
    // The edit is open before the reload starts and is refused while the rows are compared. Row 1
    // must then read "reloaded"; an edit noted at the start and laid over at the end would bring
    // "edited" back.
    const auto edit = synced.list.update("1", [](const Row &r) { return renamed(r, "edited"); });
    ComparisonGate gate;
    QCoro::Task<bool> reload = synced.reloadAnswering(manyRows("reloaded"));
    synced.list.refuse(edit);
    gate.open();
    EXPECT_TRUE(awaitTask(std::move(reload)));
    EXPECT_EQ(firstDifference(synced.shown, manyRows("reloaded")), "");
}

TEST(ListSyncTest, AReloadWhoseOwnerWentDuringTheComparisonTouchesNothing)
{
    SyncedList synced;
    auto owned = std::make_unique<QObject>();
    ComparisonGate gate;
    QCoro::Task<bool> reload = synced.reloadAnswering(manyRows("reloaded"), owned.get());
    // The reload holds its owner through a QPointer, which turns null here. After the gate opens
    // it must answer false and leave the old rows, although the list itself is still alive.
    owned.reset();
    gate.open();
    EXPECT_FALSE(awaitTask(std::move(reload)));
    EXPECT_EQ(firstDifference(synced.shown, manyRows("old")), "");
}
