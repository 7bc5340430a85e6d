/*
 * Builds the focus guard on fakes, so that a test controls the desktop, the input, the store and
 * time itself. An activation passes from the fake workspace through the tracking service to the
 * guard, which starts countdowns on the manual clock and writes rows to the fake store and the
 * fake session. Handling is partly queued on the Qt event loop, so a change is visible only after
 * settle(), which the helpers call themselves. Session, store and guard share one clock, which
 * moves only through advance().
 */
#pragma once

#include "base/ManualClock.h"
#include "platform/fake/FakeAccessibilityTrust.h"
#include "platform/fake/FakeApplicationCatalog.h"
#include "platform/fake/FakeBrowserAddressReader.h"
#include "platform/fake/FakeIdleTime.h"
#include "platform/fake/FakeInputActivityMonitor.h"
#include "platform/fake/FakeUserDefaults.h"
#include "platform/fake/FakeWorkspace.h"
#include "state/focus/FocusGuard.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace wenu::test {

// A running session whose elapsed seconds tick on the test's clock, as the real timer's do.
class FakeFocusSession final : public FocusSession
{
public:
    explicit FakeFocusSession(Clock &clock)
        : m_clock(clock)
    { }

    bool active = false;
    std::optional<QString> sessionId;
    // Whole seconds since start(), moved only by the timer, so it stands still unless the test
    // advances the clock.
    qint64 elapsed = 0;
    QList<WorkSessionDistraction> distractions;
    std::optional<QString> errorMessage;

    // Clears the rows and the seconds of the previous session but keeps errorMessage.
    void start(const QString &id)
    {
        active = true;
        sessionId = id;
        elapsed = 0;
        distractions.clear();
        m_timer = m_clock.repeating(std::chrono::seconds(1), nullptr, [this] { ++elapsed; });
    }
    // Leaves the rows and elapsed seconds readable after the end; the next start() resets them.
    void end()
    {
        active = false;
        sessionId.reset();
        // Null until the first start(), so end() may be called without one.
        if (m_timer)
            m_timer->cancel();
    }

    bool isWorkSessionActive() const override { return active; }
    std::optional<QString> activeSessionId() const override { return sessionId; }
    qint64 workSessionElapsed() const override { return elapsed; }
    void appendDistraction(const WorkSessionDistraction &row) override { distractions << row; }
    // Finds the row by id; if the session does not hold it, nothing changes and nothing is added.
    void replaceDistraction(const WorkSessionDistraction &row) override
    {
        for (WorkSessionDistraction &existing : distractions) {
            if (existing.id == row.id) {
                existing = row;
                return;
            }
        }
    }
    void setErrorMessage(const QString &message) override { errorMessage = message; }

private:
    Clock &m_clock;
    Clock::TimerPtr m_timer;
};

// Stores rows in memory; can fail, or answer late on the test's clock.
class FakeDistractionRowStore final : public DistractionRowStore
{
public:
    explicit FakeDistractionRowStore(Clock &clock)
        : m_clock(clock)
    { }

    struct Update
    {
        QString id;
        qint64 seconds;
        bool operator==(const Update &) const = default;
        // GoogleTest finds this by argument lookup and prints readable text instead of raw bytes
        // when an expectation fails.
        friend void PrintTo(const Update &update, std::ostream *out)
        {
            *out << update.id.toStdString() << " lasted " << update.seconds << " s";
        }
    };
    // Rows as first stored. A later duration goes into updates and the returned copy, so
    // durationSeconds stays empty here.
    QList<WorkSessionDistraction> created;
    QList<Update> updates;
    // While set, both calls return this text and store nothing.
    std::optional<QString> failure;
    // Applies to creating a row only; updates answer without waiting.
    Clock::Duration delay{0};

    // The texts are taken by value because the coroutine may be suspended past the caller's
    // statement, when references could dangle.
    QCoro::Task<DistractionRowWrite> createDistraction(QString sessionId, QString description,
                                                       qint64 timestampSeconds) override
    {
        if (delay.count() > 0)
            co_await sleepFor(delay, m_clock);
        // Checked after the wait, so a failure set while a call is pending still applies to it.
        if (failure)
            co_return DistractionRowWrite{std::nullopt, *failure};
        // Ids follow the order of storing: row-1, row-2 and so on. The creation time is read after
        // any delay.
        const WorkSessionDistraction row{QStringLiteral("row-%1").arg(created.size() + 1),
                                         sessionId,
                                         description,
                                         timestampSeconds,
                                         std::nullopt,
                                         m_clock.now()};
        created << row;
        co_return DistractionRowWrite{row, {}};
    }
    QCoro::Task<DistractionRowWrite> updateDistractionDuration(QString distractionId, qint64 durationSeconds) override
    {
        if (failure)
            co_return DistractionRowWrite{std::nullopt, *failure};
        // Recorded before the lookup, so an update for an unknown id shows up here too, though its
        // answer is an error.
        updates << Update{distractionId, durationSeconds};
        for (const WorkSessionDistraction &row : std::as_const(created)) {
            if (row.id == distractionId) {
                WorkSessionDistraction closed = row;
                closed.durationSeconds = durationSeconds;
                co_return DistractionRowWrite{closed, {}};
            }
        }
        co_return DistractionRowWrite{std::nullopt, QStringLiteral("no such row")};
    }

private:
    Clock &m_clock;
};

inline DesktopApp desktopApp(const QString &id, const QString &name, qint64 pid)
{
    return DesktopApp{id, name, QString(), pid, false};
}

// The focus guard on fakes: a session, a desktop, a browser and the user's input.
class FocusFixture : public ::testing::Test
{
protected:
    const DesktopApp spotify = desktopApp(QStringLiteral("spotify"), QStringLiteral("Spotify"), 11);
    const DesktopApp steam = desktopApp(QStringLiteral("steam"), QStringLiteral("Steam"), 12);
    const DesktopApp editor = desktopApp(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 13);
    const DesktopApp firefox = desktopApp(QStringLiteral("firefox"), QStringLiteral("Firefox"), 14);

    // Members are built from top to bottom and destroyed in reverse. The clock comes first because
    // the session, store and guard refer to it, and the guard comes after everything it is given.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    FakeFocusSession session{clock};
    FakeDistractionRowStore store{clock};
    FakeUserDefaults defaults;
    FocusSettings settings{defaults};
    FakeWorkspace workspace;
    FakeApplicationCatalog catalog;
    FakeIdleTime idleTime;
    AppTrackingService appTracking{workspace, catalog, idleTime};
    FakeBrowserAddressReader reader;
    BrowserURLService browserURLService{reader};
    FakeInputActivityMonitor inputActivity;
    FakeAccessibilityTrust trust;
    FocusGuard guard{session, store, settings, appTracking, browserURLService, inputActivity, trust, clock};
    // References into the guard, so they must stay below it.
    DistractionGuard &distraction = guard.distraction();
    IdleGuard &idle = guard.idle();

    FocusFixture()
    {
        // Nothing is stored yet, so this loads the first-launch lists, which make Spotify and
        // Steam distracting and leave the editor neutral.
        settings.loadSettings();
        idleTime.setSeconds(0.0);
    }

    // Runs the main-thread tasks queued so far.
    static void settle()
    {
        // A task may queue another one, so a single pass could stop halfway through a chain.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void advance(double seconds)
    {
        // Fractions work down to a millisecond: 0.3 becomes 300 ms.
        clock.advance(Clock::Duration(qint64(seconds * 1000)));
        settle();
    }
    void startSession(const DesktopApp &front)
    {
        // The order matters: the app must be in front and the session running before tracking
        // starts, because tracking reports the front app at once and that report is judged against
        // the session.
        workspace.activate(front);
        session.start(QStringLiteral("session-1"));
        guard.startAppTracking();
        settle();
    }
    void switchTo(const DesktopApp &app)
    {
        workspace.activate(app);
        settle();
    }
    QStringList createdDescriptions() const
    {
        QStringList descriptions;
        for (const WorkSessionDistraction &row : store.created)
            descriptions << row.description;
        return descriptions;
    }
};

} // namespace wenu::test
