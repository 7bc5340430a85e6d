/*
 * Drives the idle tracking of a focus session with a fake idle time and a test clock. Each test
 * sets how long there has been no input, advances the clock so that the checks run, then compares
 * the warning flags, the countdown and the rows in the fake store. The order matters: an idle time
 * set after advance() is not seen until the next check or reported input. The numbers rest on two
 * thresholds, a warning at 27 seconds without input and a logged row at 30, dated back to the last
 * input.
 */
#include "FocusFixture.h"

using namespace wenu;
using namespace wenu::test;

namespace {

class IdleGuardTest : public FocusFixture
{
protected:
    // The user stops at the session's current second and stays away: the idle
    // time grows with the clock.
    void goAwayFor(double seconds, double alreadyAway = 0)
    {
        // The idle time is set before each half-second step, so a check inside advance() sees the
        // value that holds at the end of that step. With seconds 6 and alreadyAway 40 it goes
        // through 40.5, 41.0 and so on up to 46.0. Pass the idle time reached so far as
        // alreadyAway to continue an absence; leaving it at 0 starts a new one.
        for (double away = alreadyAway; away < alreadyAway + seconds; away += 0.5) {
            idleTime.setSeconds(away + 0.5);
            advance(0.5);
        }
    }
};

TEST_F(IdleGuardTest, WarnsAtTwentySevenSecondsNotBefore)
{
    startSession(editor);
    idleTime.setSeconds(26.9);
    advance(1);
    EXPECT_FALSE(idle.isShowingIdleWarning());
    idleTime.setSeconds(27.0);
    advance(1);
    EXPECT_TRUE(idle.isShowingIdleWarning());
    EXPECT_EQ(idle.idleCountdown(), 3);
}

TEST_F(IdleGuardTest, AwayPastTheWarningLogsOneBackDatedIdleRow)
{
    // The clock stands at second 700 after these calls: 100 with the user present, then 600 away.
    startSession(editor);
    advance(100);
    goAwayFor(600);
    ASSERT_EQ(store.created.size(), 1);
    EXPECT_EQ(store.created[0].description, u"Idle"_qs);
    // Logged at session second 130 after 30 s without input: dated to 100.
    EXPECT_EQ(store.created[0].timestampSeconds, 100);
    EXPECT_TRUE(idle.isActivelyIdle());
    EXPECT_EQ(idle.idleCountdown(), 0);
    EXPECT_EQ(idle.activeIdleDistraction(), store.created[0]);

    // A small idle time stands for fresh input. The check at second 701 closes the row with 701 -
    // 100 = 601 seconds.
    idleTime.setSeconds(0.2);
    advance(1);
    EXPECT_EQ(store.updates, (QList<FakeDistractionRowStore::Update>{{u"row-1"_qs, 601}}));
    EXPECT_FALSE(idle.isShowingIdleWarning());
    EXPECT_FALSE(idle.isActivelyIdle());
    EXPECT_EQ(idle.idleCountdown(), 3);

    // A new absence starts again from zero and passes 30 seconds, so it gets a second row.
    goAwayFor(40);
    EXPECT_EQ(store.created.size(), 2);
}

TEST_F(IdleGuardTest, TheWarningCountsThreeTwoOne)
{
    startSession(editor);
    idleTime.setSeconds(27.0);
    advance(1);
    // The countdown is what remains until 30 seconds: 27 gives 3, 28 gives 2 and 29 gives 1. At 30
    // the row is created.
    QList<qint64> shown{idle.idleCountdown()};
    idleTime.setSeconds(28.0);
    advance(1);
    shown << idle.idleCountdown();
    idleTime.setSeconds(29.0);
    advance(1);
    shown << idle.idleCountdown();
    EXPECT_EQ(shown, (QList<qint64>{3, 2, 1}));
    EXPECT_TRUE(store.created.isEmpty());
    idleTime.setSeconds(30.0);
    advance(1);
    EXPECT_EQ(store.created.size(), 1);
}

TEST_F(IdleGuardTest, InputDuringTheWarningCancelsIt)
{
    startSession(editor);
    idleTime.setSeconds(27.0);
    advance(1);
    idleTime.setSeconds(0.5);
    advance(1);
    EXPECT_FALSE(idle.isShowingIdleWarning());
    EXPECT_EQ(idle.idleCountdown(), 3);
    advance(10);
    EXPECT_TRUE(store.created.isEmpty());
}

TEST_F(IdleGuardTest, NoIdleWarningWhileTheDistractionWarningShows)
{
    startSession(editor);
    switchTo(spotify);
    idleTime.setSeconds(40.0);
    advance(1);
    EXPECT_FALSE(idle.isShowingIdleWarning());
}

TEST_F(IdleGuardTest, SwitchedOffNothingIsCheckedAndSwitchingOnChecksASecondLater)
{
    startSession(editor);
    idleTime.setSeconds(27.0);
    advance(1);
    // Switching off takes effect at once, without a clock step, and also takes down a warning
    // already on screen.
    settings.setIdleTrackingEnabled(false);
    EXPECT_FALSE(idle.isShowingIdleWarning());
    EXPECT_FALSE(idle.isChecking());
    idleTime.setSeconds(100.0);
    advance(5);
    EXPECT_FALSE(idle.isShowingIdleWarning());

    settings.setIdleTrackingEnabled(true);
    // Checks resume with a full one-second interval, so 0.9 seconds is still too early although
    // the idle time is already 100.
    advance(0.9);
    EXPECT_FALSE(idle.isShowingIdleWarning());
    advance(0.1);
    EXPECT_TRUE(idle.isShowingIdleWarning());
}

TEST_F(IdleGuardTest, UnknownIdleTimeNeverCountsAsAway)
{
    startSession(editor);
    idleTime.setSeconds(std::nullopt);
    advance(120);
    EXPECT_FALSE(idle.isShowingIdleWarning());
    EXPECT_TRUE(store.created.isEmpty());
}

// Where the user is when input comes back, as the desktop reports it.
enum class AwayPhase { warning, idleRowOpen, idleRowBeingStored, trackingSwitchedOff };

struct InputCase
{
    const char *name;
    AwayPhase phase;
    // Expected both right after the input and again three seconds later.
    bool stillIdle;
    // The row closings expected by the end, each as row id and length in seconds.
    QList<FakeDistractionRowStore::Update> updates;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InputCase. Failure messages then show the case name.
void PrintTo(const InputCase &c, std::ostream *out)
{
    *out << c.name;
}

class IdleInputTest : public IdleGuardTest, public ::testing::WithParamInterface<InputCase>
{
protected:
    // Brings a freshly started session into the given phase and asserts the main conditions on the
    // way. It returns void because the ASSERT macros need that.
    void reach(AwayPhase phase)
    {
        switch (phase) {
        case AwayPhase::warning:
            idleTime.setSeconds(27.0);
            advance(1);
            ASSERT_TRUE(idle.isShowingIdleWarning());
            break;
        case AwayPhase::idleRowOpen:
            // Logged at second 130, dated back to 100.
            advance(100);
            goAwayFor(40);
            ASSERT_TRUE(idle.activeIdleDistraction());
            break;
        case AwayPhase::idleRowBeingStored:
            // Logged at second 30, from 0; the row is stored two seconds later.
            store.delay = std::chrono::seconds(2);
            goAwayFor(30);
            ASSERT_TRUE(idle.isActivelyIdle());
            ASSERT_FALSE(idle.activeIdleDistraction());
            break;
        case AwayPhase::trackingSwitchedOff:
            goAwayFor(40);
            settings.setIdleTrackingEnabled(false);
            break;
        }
    }
};

TEST_P(IdleInputTest, InputEndsIdleTimeAsItComesNotAtTheNextCheck)
{
    const InputCase &c = GetParam();
    startSession(editor);
    reach(c.phase);
    // No advance() comes between the input and the checks below, so the idle state has to end
    // through the input report itself.
    idleTime.simulateInput(InputKind::mouseMoved);
    settle();
    EXPECT_EQ(idle.isActivelyIdle(), c.stillIdle);
    if (!c.stillIdle) {
        EXPECT_FALSE(idle.isShowingIdleWarning());
        EXPECT_EQ(idle.idleCountdown(), 3);
    }
    // A late row arrives and is closed where the user came back.
    advance(3);
    EXPECT_EQ(store.updates, c.updates);
    EXPECT_EQ(idle.isActivelyIdle(), c.stillIdle);
}

// The names become part of the test names, so they may hold only letters and digits. The open row
// runs from 100 to 140, hence 40. The delayed one runs from 0 to the input at 30, although it is
// stored only at 32.
INSTANTIATE_TEST_SUITE_P(
    Phases, IdleInputTest,
    ::testing::Values(InputCase{"DuringTheWarning", AwayPhase::warning, false, {}},
                      InputCase{"IdleWithItsRowOpen", AwayPhase::idleRowOpen, false, {{u"row-1"_qs, 40}}},
                      InputCase{"IdleWithItsRowBeingStored", AwayPhase::idleRowBeingStored, false, {{u"row-1"_qs, 30}}},
                      // As without reports: nothing is tracked, the open row waits for the session's end.
                      InputCase{"IdleTrackingSwitchedOff", AwayPhase::trackingSwitchedOff, true, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IdleGuardTest, AnAppDistractionLoggedWhileIdleEndsTheIdleRowThere)
{
    startSession(editor);
    advance(100);
    goAwayFor(40);
    ASSERT_TRUE(idle.activeIdleDistraction());
    // Away still, the music player comes to the front by itself.
    switchTo(spotify);
    // The player comes to the front at second 140 and is logged five seconds later, at 145. The
    // idle row dated 100 therefore ends with 45 seconds.
    goAwayFor(6, 40);
    ASSERT_EQ(createdDescriptions(), (QStringList{"Idle", "Switched to Spotify"}));
    EXPECT_EQ(store.created[1].timestampSeconds, 145);
    EXPECT_EQ(store.updates, (QList<FakeDistractionRowStore::Update>{{u"row-1"_qs, 45}}))
        << "the idle row ends where the distraction starts";
    EXPECT_FALSE(idle.isActivelyIdle());
    EXPECT_FALSE(idle.isShowingIdleWarning());
    EXPECT_TRUE(distraction.isActivelyDistracted());

    // Still away after the player leaves: those seconds were counted once already.
    switchTo(editor);
    // The idle time climbs from 46 to 86 without input in between, and still no third row appears.
    // The distraction itself lasted from 145 to 146, which is the 1 in the sum.
    goAwayFor(40, 46);
    EXPECT_EQ(store.created.size(), 2);
    EXPECT_EQ(secondsLostTo(session.distractions), 45 + 1);
}

TEST_F(IdleGuardTest, AnIdleRowIsNeverDatedBackIntoTheDistractionBeforeIt)
{
    startSession(editor);
    advance(3);
    // The user leaves while the music player is in front.
    switchTo(spotify);
    goAwayFor(40);
    ASSERT_EQ(createdDescriptions(), QStringList{"Switched to Spotify"});
    EXPECT_FALSE(idle.isShowingIdleWarning()) << "no idle warning while distracted";
    switchTo(editor);
    // The player was in front from second 3 to 43 and its row covers the last 35 seconds. Counting
    // 45 idle seconds back from second 48 would give 3 and overlap that row, so the start is held
    // at 43.
    goAwayFor(5, 40);
    ASSERT_EQ(createdDescriptions(), (QStringList{"Switched to Spotify", "Idle"}));
    EXPECT_EQ(store.updates, (QList<FakeDistractionRowStore::Update>{{u"row-1"_qs, 35}}));
    EXPECT_EQ(store.created[1].timestampSeconds, 43) << "from the end of the distraction, not from second 3";

    idleTime.setSeconds(0.2);
    // Input is noticed at second 49, so the idle row lasts 49 - 43 = 6 seconds and the two rows
    // add up without overlap.
    advance(1);
    EXPECT_EQ(store.updates.last(), (FakeDistractionRowStore::Update{u"row-2"_qs, 6}));
    EXPECT_EQ(secondsLostTo(session.distractions), 35 + 6);
}

TEST_F(IdleGuardTest, AFailedLogKeepsTheIdleStateUntilTrackingStops)
{
    store.failure = u"offline"_qs;
    startSession(editor);
    goAwayFor(31);
    EXPECT_EQ(session.errorMessage, u"Failed to log idle distraction: offline"_qs);
    // Input returns, but with no stored row the idle state stays on display; here only
    // stopTracking() clears it.
    idleTime.setSeconds(0.1);
    advance(1);
    EXPECT_TRUE(idle.isShowingIdleWarning());
    guard.stopTracking();
    EXPECT_FALSE(idle.isShowingIdleWarning());
}

} // namespace
