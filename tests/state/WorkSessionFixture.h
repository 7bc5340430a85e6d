/*
 * Puts a running work session on a fake clock, a fake desktop and the mocked backend of
 * AppStateFixture. A test calls startSession, then moves time with advance or the front
 * application with switchTo, and both let queued events run before they return. The stores are
 * strict, so what the session will ask of them is allowed beforehand, through
 * expectReloadsAfterSession or storeDistractionRows. The free functions at the top build rows with
 * just the fields the tests need.
 */
#pragma once

#include "AppStateFixture.h"
#include "MockWorkSessionBroadcaster.h"

#include "backend/service/RealtimeSyncService.h"

#include <chrono>

using namespace std::chrono_literals;

inline WorkSession sessionRow(const QString &id, std::optional<QString> name = std::nullopt)
{
    // The empty braces leave startTime a null QDateTime; startedRow sets it for a session that is
    // running.
    WorkSession session{};
    session.id = id;
    session.name = name;
    return session;
}

// Without a duration the row stands for one that is still open.
inline WorkSessionDistraction distractionRow(const QString &id, const QString &sessionId, const QString &description,
                                             qint64 offset, std::optional<qint64> duration = std::nullopt)
{
    return WorkSessionDistraction{id, sessionId, description, offset, duration, QDateTime()};
}

inline DesktopApp desktopApp(const QString &id, const QString &name, qint64 pid)
{
    return DesktopApp{id, name, QString(), pid, false};
}

// The state with its broadcaster, and a running session on a fake desktop
// with a neutral application in front.
class WorkSessionFixture : public AppStateFixture
{
protected:
    WorkSessionFixture()
    {
        // The base class made the state before broadcaster and editor existed, so they are
        // connected here in the body, once all members are built.
        state->workSessionState().setWorkSessionBroadcaster(&broadcaster);
        workspace.activate(editor);
    }
    // The state goes before the broadcaster it holds.
    ~WorkSessionFixture() override { state.reset(); }

    WorkSessionState &sessions() { return state->workSessionState(); }
    DistractionGuard &distraction() { return state->focusState().distraction(); }
    IdleGuard &idle() { return state->focusState().idle(); }

    // The row of the session startSession started.
    WorkSession startedRow(const QString &id) const
    {
        WorkSession row = sessionRow(id);
        row.startTime = sessionStart;
        row.createdAt = sessionStart;
        return row;
    }

    // A local session whose row is id; the start broadcast is not checked here.
    void startSession(const QString &id = QStringLiteral("s1"))
    {
        // Has to come first: startedRow copies this time into the answer while the expectation is
        // being set up.
        sessionStart = clock.now();
        EXPECT_CALL(backend.workSessions, createWorkSession(std::optional<QString>()))
            .WillOnce(returnReady(ServiceResult<WorkSession>(startedRow(id))));
        // Met and cleared within this function, so a later start broadcast is not counted against
        // its single call.
        EXPECT_CALL(broadcaster, broadcastWorkSessionStart(id, false, std::optional<qint64>()));
        sessions().startWorkSession();
        settle();
        ::testing::Mock::VerifyAndClearExpectations(&broadcaster);
    }

    // The reloads that follow an end or a mirrored session's exit, in their order.
    void expectReloadsAfterSession()
    {
        // Each reload is answered with an empty list and may happen once. A second one, or a
        // history request with another argument than 10, fails the test.
        EXPECT_CALL(backend.items, fetchItems()).WillOnce(returnReady(ServiceResult<QList<Item>>(QList<Item>{})));
        EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
            .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{})));
        EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
            .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    }

    // Stores every distraction row it is given, numbered from row-1.
    void storeDistractionRows()
    {
        using ::testing::_;
        ON_CALL(backend.workSessions, createWorkSessionDistraction(_, _, _, _))
            .WillByDefault([this](QString sessionId, QString description, qint64 offset, std::optional<qint64>) {
                // The duration passed in is dropped, so each new row begins open. The counter goes
                // up before use, which makes the first id row-1.
                return ready(ServiceResult<WorkSessionDistraction>(
                    distractionRow(QStringLiteral("row-%1").arg(++m_rows), sessionId, description, offset)));
            });
        ON_CALL(backend.workSessions, updateDistractionDuration(_, _))
            .WillByDefault([this](QString id, qint64 seconds) {
                // The row is looked up in the state's own list, so it must have arrived there
                // before it can be closed. Closing row-1 with 12 answers a copy of it holding 12
                // seconds; an unknown id is answered with a network error.
                for (const WorkSessionDistraction &row : sessions().sessionDistractions()) {
                    if (row.id == id) {
                        WorkSessionDistraction closed = row;
                        closed.durationSeconds = seconds;
                        return ready(ServiceResult<WorkSessionDistraction>(closed));
                    }
                }
                return ready(ServiceResult<WorkSessionDistraction>(backendFailure(QStringLiteral("no such row"))));
            });
        // ON_CALL only supplies the answer; on a strict mock the call itself must be allowed too.
        // These lines go when expectations are cleared, so a test that goes on storing rows calls
        // this function again.
        EXPECT_CALL(backend.workSessions, createWorkSessionDistraction(_, _, _, _)).Times(::testing::AnyNumber());
        EXPECT_CALL(backend.workSessions, updateDistractionDuration(_, _)).Times(::testing::AnyNumber());
    }

    // Lets queued main-thread tasks (application switches) run.
    static void settle()
    {
        // Work that runs in one pass may queue more, so a few passes follow such a chain without
        // waiting for real time.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void advance(Clock::Duration step)
    {
        // The clock makes the whole step in one jump, and queued work runs only after it. A test
        // that needs something to happen in between has to take smaller steps.
        clock.advance(step);
        settle();
    }
    void switchTo(const DesktopApp &app)
    {
        workspace.activate(app);
        settle();
    }

    const DesktopApp editor = desktopApp(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 13);
    const DesktopApp spotify = desktopApp(QStringLiteral("spotify"), QStringLiteral("Spotify"), 11);
    ::testing::NiceMock<MockWorkSessionBroadcaster> broadcaster;
    // Null until startSession sets it, so startedRow is of use only after that.
    QDateTime sessionStart;

private:
    // Counts on through a whole test; gtest builds a new fixture for each test, which begins again
    // at row-1.
    int m_rows = 0;
};
