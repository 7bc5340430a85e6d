/*
 * Plays out distractions against a manual clock and a fake desktop: switchTo changes the app in
 * use, advance moves time, and the results are read from the state. During a session, a switch to
 * a distracting app first just warns. When the countdown runs out a row goes through the strict
 * backend mock, and a switch back closes it with its length.
 */
#include "WorkSessionFixture.h"

using namespace wenu;

using ::testing::_;

using FocusFeature = WorkSessionFixture;

TEST_F(FocusFeature, ConstructionReadsTheStoredSettingsAndStartsNoTracking)
{
    // The fixture has already built a state, so the stored values are changed first and a second
    // state is built to read them.
    defaults.setBool(FocusSettings::idleTrackingEnabledKey, false);
    defaults.setStringList(FocusSettings::distractionAppsKey, {u"org.gnome.Chess"_qs});
    rebuildState();
    EXPECT_FALSE(state->focusState().settings().isIdleTrackingEnabled());
    EXPECT_EQ(state->focusState().settings().distractionApps(), QSet<QString>{u"org.gnome.Chess"_qs});
    EXPECT_FALSE(workspace.isReporting());
    EXPECT_FALSE(state->appTrackingService().isTracking());
}

TEST_F(FocusFeature, ADistractingAppDuringASessionIsLoggedAfterFiveSecondsAndClosedOnReturn)
{
    storeDistractionRows();
    startSession();
    advance(3s);
    switchTo(spotify);
    EXPECT_TRUE(distraction().isShowingDistractionWarning());
    EXPECT_EQ(distraction().distractionSourceName(), u"Spotify"_qs);
    // Four of the five seconds are gone, so the countdown reads 1 and no row exists yet.
    advance(4s);
    EXPECT_EQ(distraction().distractionCountdown(), 1);
    EXPECT_TRUE(sessions().sessionDistractions().isEmpty());

    advance(1s);
    ASSERT_EQ(sessions().sessionDistractions().size(), 1);
    const WorkSessionDistraction row = sessions().sessionDistractions().first();
    EXPECT_EQ(row.workSessionId, u"s1"_qs);
    EXPECT_EQ(row.description, u"Switched to Spotify"_qs);
    EXPECT_TRUE(distraction().isActivelyDistracted());

    advance(10s);
    // Elapsed time is 3 + 4 + 1 + 10 = 18 seconds, and the length is that minus the row's own
    // timestamp.
    const qint64 length = sessions().workSessionElapsed() - row.timestampSeconds;
    EXPECT_EQ(state->focusState().currentDistractionDuration(), length);
    EXPECT_CALL(backend.workSessions, updateDistractionDuration(row.id, length));
    switchTo(editor);
    EXPECT_EQ(sessions().sessionDistractions().first().durationSeconds, length);
    EXPECT_FALSE(distraction().isActivelyDistracted());
    EXPECT_EQ(state->focusState().currentDistractionDuration(), 0);
}

TEST_F(FocusFeature, NoSessionNoWatching)
{
    switchTo(spotify);
    advance(10s);
    EXPECT_FALSE(distraction().isShowingDistractionWarning());
}

TEST_F(FocusFeature, ARowThatCannotBeStoredShowsTheErrorAndCountsNoDuration)
{
    startSession();
    // The row is created with its duration unset. When that fails there is no row to measure from,
    // so the duration stays 0 although the distraction counts as active.
    EXPECT_CALL(backend.workSessions,
                createWorkSessionDistraction(u"s1"_qs, u"Switched to Spotify"_qs, _, std::optional<qint64>()))
        .WillOnce(returnReady(ServiceResult<WorkSessionDistraction>(backendFailure(u"offline"_qs))));
    switchTo(spotify);
    advance(8s);
    EXPECT_TRUE(distraction().isActivelyDistracted());
    EXPECT_TRUE(sessions().sessionDistractions().isEmpty());
    EXPECT_EQ(state->focusState().currentDistractionDuration(), 0);
    EXPECT_EQ(state->accountState().errorMessage(), u"Failed to log distraction: offline"_qs);
}
