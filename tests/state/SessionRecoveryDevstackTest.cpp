/*
 * Kills the program in the middle of a work session and checks what the next start makes of it,
 * over the devstack backend. The service, clock, fake desktop and record folder belong to the
 * fixture, so dropping the AppState loses only what was in memory, and startProgram builds a new
 * one over the same things. After loadData the session has to be ended at the time it had reached,
 * with its open rows closed and its record gone. One test repeats this for three kill points; the
 * other checks that a session from the phone is not ended.
 */
#include "MockWorkSessionBroadcaster.h"

#include "base/NotificationCenter.h"
#include "platform/RunningSessionFolder.h"
#include "state/AppState.h"

#include "support/AwaitTask.h"
#include "support/FakeFocusPlatform.h"
#include "support/SupabaseServiceFixture.h"

#include <QTemporaryDir>

using namespace wenu;
using namespace std::chrono_literals;

namespace {

// The kill points depend on how the state rates these two: the editor in front counts as no
// distraction, while Spotify starts the distraction countdown.
const DesktopApp editor{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), QString(), 13, false};
const DesktopApp spotify{QStringLiteral("spotify"), QStringLiteral("Spotify"), QString(), 11, false};

} // namespace

// A session run by the state over the real client, the program killed at some
// point of it (the state gone without ending anything), and the next start of
// the same account: what the backend holds then.
class SessionRecoveryDevstack : public SupabaseServiceDevstack
{
protected:
    NotificationCenter center;
    RealtimeNotifications realtime{center};
    FakeFocusPlatform desktop;
    // Lives as long as the fixture, so what one state recorded is there for the next. It stands
    // above records, which takes its path when it is built.
    QTemporaryDir folder;
    RunningSessionFolder records{folder.path()};
    ::testing::NiceMock<MockWorkSessionBroadcaster> phone;
    // Held by pointer so that a test can drop the state and build another while everything it
    // works on stays.
    std::unique_ptr<AppState> state;
    Devstack::User ada;

    void SetUp() override
    {
        SupabaseServiceDevstack::SetUp();
        ada = createUser(QStringLiteral("ada@example.test"));
        signIn(ada);
        // Done before the program starts, so the first state begins with a neutral application in
        // front.
        desktop.workspace.activate(editor);
        startProgram();
    }

    void TearDown() override
    {
        // The state works on the fixture's service, so it goes before the base class takes things
        // down.
        state.reset();
        SupabaseServiceDevstack::TearDown();
    }

    // Also the second start within a test. The old state has to be reset first: in the assignment
    // the new AppState is built before the old one is destroyed, and the two would exist side by
    // side. The broadcaster and the records have to be set again on each new state, before
    // loadData.
    void startProgram()
    {
        state = std::make_unique<AppState>(*service, realtime, desktop.layers(), clock);
        state->workSessionState().setWorkSessionBroadcaster(&phone);
        state->setRunningSessionRecords(&records);
    }

    WorkSessionState &sessions() { return state->workSessionState(); }

    // The session's clock, a second at a time, with what each second sets going.
    void run(int seconds)
    {
        // One jump over all the seconds would give queued work a single chance to run; this way
        // each second's work is done before the next begins.
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1s);
            drainEvents();
        }
    }

    // Seconds go by until the warning's countdown ends, then its row is stored.
    void openRow(const std::function<bool()> &countedDown,
                 const std::function<std::optional<WorkSessionDistraction>()> &row)
    {
        // Gives up after ten seconds. The waiting after it is real time, for the backend's answer,
        // while the fake clock stands still. A failed ASSERT here leaves only this function, and
        // the test that called it goes on.
        for (int i = 0; i < 10 && !countedDown(); ++i)
            run(1);
        ASSERT_TRUE(countedDown());
        ASSERT_TRUE(waitUntil([&row] { return row().has_value(); }));
    }

public:
    // The points at which the program is killed.
    void beforeTheFirstMilestone() { run(25); }

    void inADistraction()
    {
        run(10);
        desktop.workspace.activate(spotify);
        DistractionGuard &guard = state->focusState().distraction();
        // By the end of this step the row is stored and open, and the 20 seconds that follow make
        // its length differ from zero at the kill.
        openRow([&guard] { return guard.isActivelyDistracted(); }, [&guard] { return guard.activeDistraction(); });
        run(20);
    }

    void whileIdle()
    {
        run(40);
        // The fake desktop reports 30 seconds without input, which sets off the idle countdown
        // that openRow waits for.
        desktop.idleTime.setSeconds(30.0);
        IdleGuard &guard = state->focusState().idle();
        openRow([&guard] { return guard.isActivelyIdle(); }, [&guard] { return guard.activeIdleDistraction(); });
        run(10);
    }

protected:
    std::optional<WorkSessionWithDetails> storedSession(const QString &id)
    {
        // Asks for the history without a limit. A failed request is reported here and gives no
        // value, just as an id that is not found does, so callers assert on the result.
        const auto history = awaitTask(service->fetchWorkSessionHistory(std::nullopt));
        EXPECT_TRUE(history);
        if (!history)
            return std::nullopt;
        for (const WorkSessionWithDetails &session : history.value())
            if (session.id == id)
                return session;
        return std::nullopt;
    }
};

struct KillPoint
{
    const char *name;
    // The functions it points to are public in the fixture because the suite below names them from
    // outside the class.
    void (SessionRecoveryDevstack::*reach)();
};

class KilledDuringASession : public SessionRecoveryDevstack, public testing::WithParamInterface<KillPoint>
{
};

TEST_P(KilledDuringASession, TheNextStartEndsItWhereItStoppedWithItsOpenRowClosed)
{
    awaitTask(sessions().startWorkSession());
    ASSERT_TRUE(sessions().isWorkSessionActive());
    const QString id = sessions().activeWorkSession()->id;
    sessions().setWorkSessionName(QStringLiteral("Chapter two"));
    (this->*GetParam().reach)();
    // Read before the state is dropped; no time passes between this and the kill, so it is the
    // exact length the recovery has to store.
    const qint64 elapsed = sessions().workSessionElapsed();
    // What an end now would store for each open row.
    QHash<QString, qint64> lengths;
    if (const auto &row = state->focusState().distraction().activeDistraction())
        lengths.insert(row->id, state->focusState().currentDistractionDuration());
    if (const auto &row = state->focusState().idle().activeIdleDistraction())
        lengths.insert(row->id, state->focusState().currentIdleDuration());

    state.reset();
    // The clock has moved on by the time the program is started again.
    clock.advance(10min);
    startProgram();
    // Set before loadData, where the end has to be broadcast exactly once and for this session.
    EXPECT_CALL(phone, broadcastWorkSessionEnd(id));
    awaitTask(state->loadData());

    EXPECT_EQ(state->accountState().errorMessage(),
              QStringLiteral("Your work session was ended after Wenu stopped unexpectedly. "
                             "Its time until then is saved."));
    const std::optional<WorkSessionWithDetails> stored = storedSession(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->base.name, QStringLiteral("Chapter two"));
    // The clock is ten minutes further by now. For the kill after 25 seconds, an end stamped with
    // the time of the restart would store about 625 instead of 25.
    EXPECT_EQ(stored->base.durationSeconds, elapsed);
    ASSERT_TRUE(stored->base.endTime);
    EXPECT_EQ(stored->base.startTime.secsTo(*stored->base.endTime), elapsed);
    for (const WorkSessionDistraction &row : stored->distractions)
        EXPECT_EQ(row.durationSeconds, lengths.value(row.id)) << row.description.toStdString();
    // The loop above cannot notice a row that is missing; the count does. Killed before the first
    // milestone, the session had no open row, so none may be stored.
    EXPECT_EQ(stored->distractions.size(), lengths.size());
    // Today's work and the history were read after the end.
    ASSERT_FALSE(sessions().workSessions().isEmpty());
    EXPECT_EQ(sessions().workSessions().first().base.durationSeconds, elapsed);
    EXPECT_TRUE(records.recordsOf(ada.id).isEmpty());

    // Once ended, a later start has nothing more to end.
    state->accountState().setErrorMessage(std::nullopt);
    // The message was cleared first, so one found after this load could only come from it.
    awaitTask(state->loadData());
    EXPECT_EQ(state->accountState().errorMessage(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(AtEachPoint, KilledDuringASession,
                         testing::Values(KillPoint{"BeforeTheFirstMilestone",
                                                   &SessionRecoveryDevstack::beforeTheFirstMilestone},
                                         KillPoint{"InADistraction", &SessionRecoveryDevstack::inADistraction},
                                         KillPoint{"WhileIdle", &SessionRecoveryDevstack::whileIdle}),
                         [](const testing::TestParamInfo<KillPoint> &info) { return info.param.name; });

TEST_F(SessionRecoveryDevstack, APhoneSessionStillRunningIsLeftAlone)
{
    // Created straight through the service, so the state has not started this session itself; it
    // only mirrors the row's id.
    const auto row = awaitTask(service->createWorkSession(QStringLiteral("On the phone")));
    ASSERT_TRUE(row);
    sessions().enterMirroredSession(row.value().id, false);
    run(30);
    state.reset();
    startProgram();
    // The broadcaster is a nice mock and would let an end pass unnoticed, so its absence has to be
    // demanded.
    EXPECT_CALL(phone, broadcastWorkSessionEnd(testing::_)).Times(0);
    awaitTask(state->loadData());

    EXPECT_EQ(state->accountState().errorMessage(), std::nullopt);
    const std::optional<WorkSessionWithDetails> stored = storedSession(row.value().id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->base.endTime, std::nullopt);
    EXPECT_EQ(stored->base.durationSeconds, std::nullopt);
}
