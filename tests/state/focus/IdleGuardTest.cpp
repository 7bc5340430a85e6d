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

    idleTime.setSeconds(0.2);
    advance(1);
    EXPECT_EQ(store.updates, (QList<FakeDistractionRowStore::Update>{{u"row-1"_qs, 601}}));
    EXPECT_FALSE(idle.isShowingIdleWarning());
    EXPECT_FALSE(idle.isActivelyIdle());
    EXPECT_EQ(idle.idleCountdown(), 3);

    goAwayFor(40);
    EXPECT_EQ(store.created.size(), 2);
}

TEST_F(IdleGuardTest, TheWarningCountsThreeTwoOne)
{
    startSession(editor);
    idleTime.setSeconds(27.0);
    advance(1);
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
    settings.setIdleTrackingEnabled(false);
    EXPECT_FALSE(idle.isShowingIdleWarning());
    EXPECT_FALSE(idle.isChecking());
    idleTime.setSeconds(100.0);
    advance(5);
    EXPECT_FALSE(idle.isShowingIdleWarning());

    settings.setIdleTrackingEnabled(true);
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

TEST_F(IdleGuardTest, AFailedLogKeepsTheIdleStateUntilTrackingStops)
{
    store.failure = u"offline"_qs;
    startSession(editor);
    goAwayFor(31);
    EXPECT_EQ(session.errorMessage, u"Failed to log idle distraction: offline"_qs);
    idleTime.setSeconds(0.1);
    advance(1);
    EXPECT_TRUE(idle.isShowingIdleWarning());
    guard.stopTracking();
    EXPECT_FALSE(idle.isShowingIdleWarning());
}

} // namespace
