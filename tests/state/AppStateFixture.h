#pragma once

#include "MockBackend.h"
#include "base/Log.h"
#include "base/ManualClock.h"
#include "base/NotificationCenter.h"
#include "state/AppState.h"
#include "support/FakeFocusPlatform.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace wenu;

inline Item makeTask(const QString &id, std::optional<qint64> sortIndex = std::nullopt)
{
    Item item{};
    item.id = id;
    item.userId = QStringLiteral("user-1");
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

// A coroutine that finishes with value once delay has passed on clock: a
// backend answer that is still on its way.
template <typename T>
QCoro::Task<T> readyAfter(Clock &clock, Clock::Duration delay, T value)
{
    co_await sleepFor(delay, clock);
    co_return value;
}

template <typename T>
auto returnAfter(Clock &clock, Clock::Duration delay, T value)
{
    return [&clock, delay, value](auto &&...) { return readyAfter(clock, delay, value); };
}

// A state over a strict mock, its own notification centre, a manual clock and
// a fake desktop, with the log captured.
class AppStateFixture : public ::testing::Test
{
protected:
    AppStateFixture()
    {
        m_previousSink = setLogSink([this](const QString &line) { logLines << line; });
        rebuildState();
    }

    // A new state over the same backend, desktop and stored settings.
    void rebuildState()
    {
        state.reset();
        state = std::make_unique<AppState>(backend.stores(), realtime, desktop.layers(), clock);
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
        EXPECT_CALL(backend.profile, fetchDisplayName())
            .WillOnce(returnReady(ServiceResult<Profile>(Profile{QStringLiteral("Ada"), 0})));
        EXPECT_CALL(backend.items, fetchItems()).WillOnce(returnReady(ServiceResult<QList<Item>>(tasks)));
        EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
            .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{})));
        EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
            .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
        state->loadData();
        backend.verifyAndClear();
    }

    // Lets queued main-thread tasks run.
    static void runQueued() { QCoreApplication::processEvents(); }

    const QDateTime start{QDate(2026, 3, 14), QTime(10, 30, 15), Qt::UTC};
    MockBackend backend;
    NotificationCenter center;
    RealtimeNotifications realtime{center};
    ManualClock clock{start};
    FakeFocusPlatform desktop;
    FakeWorkspace &workspace = desktop.workspace;
    FakeIdleTime &idleTime = desktop.idleTime;
    FakeUserDefaults &defaults = desktop.defaults;
    QStringList logLines;
    std::unique_ptr<AppState> state;

private:
    LogSink m_previousSink;
};
