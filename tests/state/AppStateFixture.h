#pragma once

#include "state/AppState.h"
#include "base/Log.h"
#include "base/ManualClock.h"
#include "MockSupabaseService.h"
#include "base/NotificationCenter.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace wenu;

inline Item makeTask(const QString &id, std::optional<qint64> sortIndex = std::nullopt)
{
    Item item{};
    item.id = id;
    item.userID = QStringLiteral("user-1");
    item.name = QStringLiteral("Task ") + id;
    item.type = ItemType::task;
    item.priority = Priority::medium;
    item.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    item.sortIndex = sortIndex;
    return item;
}

// How often signal has fired since the call.
// Minimal entities with a readable name, for the list actions.
inline Habit habitNamed(const QString &id)
{
    Habit habit{};
    habit.id = id;
    habit.name = QStringLiteral("Habit ") + id;
    return habit;
}

inline Project projectNamed(const QString &id)
{
    Project project{};
    project.id = id;
    project.name = QStringLiteral("Project ") + id;
    return project;
}

inline Note noteNamed(const QString &id)
{
    Note note{};
    note.id = id;
    note.title = QStringLiteral("Note ") + id;
    return note;
}

template <typename Feature>
std::shared_ptr<int> countEmissions(Feature &feature, void (Feature::*signal)())
{
    auto count = std::make_shared<int>(0);
    QObject::connect(&feature, signal, &feature, [count] { ++*count; });
    return count;
}

inline QStringList idsOf(const QList<Item> &items)
{
    QStringList ids;
    for (const Item &item : items)
        ids << item.id;
    return ids;
}

// A state over a strict mock, its own notification centre and a manual clock,
// with the log captured.
class AppStateFixture : public ::testing::Test
{
protected:
    AppStateFixture()
    {
        m_previousSink = setLogSink([this](const QString &line) { logLines << line; });
        state = std::make_unique<AppState>(supabase, realtime, clock);
    }
    ~AppStateFixture() override
    {
        state.reset();
        setLogSink(m_previousSink);
    }

    // Puts tasks in the state as they come, through the data load, which
    // assigns no sort indexes.
    void seedTasks(const QList<Item> &tasks)
    {
        EXPECT_CALL(supabase, fetchDisplayName())
            .WillOnce(returnReady(ServiceResult<Profile>(Profile{QStringLiteral("Ada"), 0})));
        EXPECT_CALL(supabase, fetchItems()).WillOnce(returnReady(ServiceResult<QList<Item>>(tasks)));
        EXPECT_CALL(supabase, fetchTodaysWorkSessions())
            .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{})));
        EXPECT_CALL(supabase, fetchWorkSessionHistory(std::optional<qint64>(10)))
            .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
        state->loadData();
        ::testing::Mock::VerifyAndClearExpectations(&supabase);
    }

    // Lets queued main-thread tasks run.
    static void runQueued() { QCoreApplication::processEvents(); }

    const QDateTime start{QDate(2026, 3, 14), QTime(10, 30, 15), Qt::UTC};
    ::testing::StrictMock<MockSupabaseService> supabase;
    NotificationCenter center;
    RealtimeNotifications realtime{center};
    ManualClock clock{start};
    QStringList logLines;
    std::unique_ptr<AppState> state;

private:
    LogSink m_previousSink;
};
