/*
 * Takes the guard through the life of a distraction: a switch to a distracting app shows a
 * warning, five seconds later a row is stored, and leaving the app closes that row with its
 * duration. Each test moves the fake desktop and the manual clock in turn and reads the guard, the
 * session and the store after each step. Start times count from the start of the session,
 * durations from the moment the row was logged. The later tests cover store answers that fail or
 * arrive after the user or the session has moved on.
 */
#include "FocusFixture.h"

using namespace wenu;
using namespace wenu::test;

namespace {

class DistractionGuardTest : public FocusFixture
{
};

TEST_F(DistractionGuardTest, CountsDownFiveSecondsThenLogsTheDistraction)
{
    startSession(editor);
    // Ten seconds of work come first, so the row's time of 15 shows that it counts from the
    // session's start and marks the end of the countdown, not the switch.
    advance(10);
    switchTo(spotify);

    EXPECT_TRUE(distraction.isShowingDistractionWarning());
    EXPECT_EQ(distraction.distractionSourceName(), u"Spotify");
    // The first value is read before any time passes, so the list begins with the full 5.
    QList<qint64> shown{distraction.distractionCountdown()};
    for (int i = 0; i < 4; ++i) {
        advance(1);
        shown << distraction.distractionCountdown();
    }
    EXPECT_EQ(shown, (QList<qint64>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(store.created.isEmpty());

    advance(1);
    EXPECT_EQ(distraction.distractionCountdown(), 0);
    EXPECT_TRUE(distraction.isActivelyDistracted());
    // The warning stays up after the row is logged and goes only when the user leaves.
    EXPECT_TRUE(distraction.isShowingDistractionWarning());
    ASSERT_EQ(store.created.size(), 1);
    EXPECT_EQ(store.created[0].description, u"Switched to Spotify");
    EXPECT_EQ(store.created[0].timestampSeconds, 15);
    // One row is held in three places: the store, the session's list and the guard's active
    // distraction.
    EXPECT_EQ(session.distractions, store.created);
    EXPECT_EQ(distraction.activeDistraction(), store.created[0]);
}

TEST_F(DistractionGuardTest, SwitchingBetweenTwoDistractingAppsWithinTheCountdownLogsOneRow)
{
    startSession(editor);
    switchTo(spotify);
    advance(3);
    switchTo(steam);
    // Three seconds were already used up, but the second app gets all five again. Had Spotify's
    // countdown survived, it would have fired within the next 4 s.
    EXPECT_EQ(distraction.distractionCountdown(), 5);
    EXPECT_EQ(distraction.distractionSourceName(), u"Steam");

    advance(4);
    EXPECT_TRUE(store.created.isEmpty());
    advance(1);
    EXPECT_EQ(createdDescriptions(), QStringList{u"Switched to Steam"_qs});
    // Staying in the app does not log it again.
    advance(30);
    EXPECT_EQ(store.created.size(), 1);
}

TEST_F(DistractionGuardTest, ReturningToANeutralAppStoresTheDuration)
{
    startSession(editor);
    switchTo(spotify);
    advance(5);
    // The user spends 47 s in Spotify, but the first 5 were the warning, so 42 is stored.
    advance(42);
    switchTo(editor);

    EXPECT_FALSE(distraction.isShowingDistractionWarning());
    EXPECT_FALSE(distraction.isActivelyDistracted());
    EXPECT_EQ(distraction.distractionCountdown(), 5);
    EXPECT_FALSE(distraction.activeDistraction());
    EXPECT_EQ(store.updates, (QList<FakeDistractionRowStore::Update>{{u"row-1"_qs, 42}}));
    ASSERT_EQ(session.distractions.size(), 1);
    // The session's copy is replaced as well, so its list agrees with the store.
    EXPECT_EQ(session.distractions[0].durationSeconds, 42);
}

TEST_F(DistractionGuardTest, LeavingDuringTheWarningLogsNothing)
{
    startSession(editor);
    switchTo(spotify);
    advance(4);
    switchTo(editor);
    // Well past the missing fifth second, to show that the countdown was cancelled and not just
    // hidden.
    advance(10);
    EXPECT_TRUE(store.created.isEmpty());
    EXPECT_FALSE(distraction.isShowingDistractionWarning());
    EXPECT_EQ(distraction.distractionCountdown(), 5);
}

TEST_F(DistractionGuardTest, ADistractionAfterALoggedOneClosesTheFirstAndLogsASecond)
{
    startSession(editor);
    switchTo(spotify);
    // The row opens at 5 and closes at 25, which gives the 20 below.
    advance(5 + 20);
    switchTo(steam);
    EXPECT_EQ(store.updates, (QList<FakeDistractionRowStore::Update>{{u"row-1"_qs, 20}}));
    EXPECT_TRUE(distraction.isShowingDistractionWarning());
    // The warning for Steam is up, but no row is open until its own countdown ends.
    EXPECT_FALSE(distraction.isActivelyDistracted());
    advance(5);
    EXPECT_EQ(createdDescriptions(), (QStringList{u"Switched to Spotify"_qs, u"Switched to Steam"_qs}));
}

TEST_F(DistractionGuardTest, ClassesDecideWhatIsDistracting)
{
    // Spotify is marked as work, then added to the distraction list directly. Distraction wins for
    // such an id, and one on neither list is neutral.
    settings.markAppAsWork(u"spotify"_qs);
    settings.setDistractionApps(settings.distractionApps() + QSet<QString>{u"spotify"_qs});
    EXPECT_EQ(settings.categorizeApp(u"spotify"_qs), AppCategory::distraction);
    EXPECT_EQ(settings.categorizeApp(u"org.gnome.TextEditor"_qs), AppCategory::neutral);
    settings.markAppAsWork(u"org.gnome.TextEditor"_qs);
    EXPECT_EQ(settings.categorizeApp(u"org.gnome.TextEditor"_qs), AppCategory::work);
}

TEST_F(DistractionGuardTest, ApplicationIdsMatchTheListsWhateverTheirCase)
{
    // With a desktop file a window is known by the file's id; without one by its WM_CLASS class.
    struct Case
    {
        DesktopApp window;
        QString warning;
    };
    // Filed under 14, the process id of the Firefox window in the third case.
    reader.addresses.insert(14, u"https://www.reddit.com/r/cpp"_qs);
    const QList<Case> cases{
        {spotify, u"Spotify"_qs},
        {desktopApp(u"Spotify"_qs, u"Spotify"_qs, 21), u"Spotify"_qs},
        {desktopApp(u"Firefox"_qs, u"Firefox"_qs, 14), u"reddit.com"_qs},
    };
    startSession(editor);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.appId.toStdString());
        // Going through a neutral app ends the previous warning, so each case has to raise its
        // own.
        switchTo(editor);
        switchTo(c.window);
        EXPECT_TRUE(distraction.isShowingDistractionWarning());
        EXPECT_EQ(distraction.distractionSourceName(), c.warning);
    }

    // Marking the class as work takes the desktop file's id off the distractions.
    settings.markAppAsWork(u"Spotify"_qs);
    EXPECT_EQ(settings.categorizeApp(u"spotify"_qs), AppCategory::work);
    settings.markAppAsDistraction(u"SPOTIFY"_qs);
    EXPECT_EQ(settings.categorizeApp(u"Spotify"_qs), AppCategory::distraction);
}

TEST_F(DistractionGuardTest, WithoutASessionADistractingSwitchShowsNothing)
{
    // These are the steps of startSession() without starting a session: tracking runs and sees the
    // switch, but there is nothing to protect.
    workspace.activate(editor);
    guard.startAppTracking();
    settle();
    switchTo(spotify);
    advance(10);
    EXPECT_FALSE(distraction.isShowingDistractionWarning());
    EXPECT_TRUE(store.created.isEmpty());
}

TEST_F(DistractionGuardTest, TheAppInFrontWhenTheSessionStartsIsJudgedAtOnce)
{
    // No activation follows the start, so the warning can only come from the report that tracking
    // makes as it begins.
    startSession(spotify);
    EXPECT_TRUE(distraction.isShowingDistractionWarning());
    advance(5);
    EXPECT_EQ(createdDescriptions(), QStringList{u"Switched to Spotify"_qs});
}

TEST_F(DistractionGuardTest, StoppingTrackingDuringTheWarningCancelsIt)
{
    startSession(editor);
    switchTo(spotify);
    advance(2);
    guard.stopTracking();
    advance(10);
    EXPECT_FALSE(distraction.isShowingDistractionWarning());
    EXPECT_EQ(distraction.distractionCountdown(), 5);
    EXPECT_TRUE(store.created.isEmpty());
    // The guard must also be deaf to later switches, not only drop the countdown under way.
    switchTo(steam);
    EXPECT_FALSE(distraction.isShowingDistractionWarning());
}

TEST_F(DistractionGuardTest, AFailedLogIsReportedAndOpensNoRow)
{
    // The user reads the text as the server wrote it; only log lines escape it.
    store.failure = u"offline\nretry later"_qs;
    startSession(editor);
    switchTo(spotify);
    // The countdown ends as usual, but the store answers with a text in place of a row, so neither
    // the guard nor the session has anything to hold.
    advance(5);
    EXPECT_EQ(session.errorMessage, u"Failed to log distraction: offline\nretry later"_qs);
    EXPECT_FALSE(distraction.activeDistraction());
    EXPECT_TRUE(session.distractions.isEmpty());
}

TEST_F(DistractionGuardTest, ARowStoredAfterTheUserLeftIsClosedWhenItArrives)
{
    store.delay = std::chrono::milliseconds(2500);
    startSession(editor);
    switchTo(spotify);
    advance(5); // logged at second 5
    advance(1);
    switchTo(editor); // the row is still being stored
    // The row was asked for at second 5 with a delay of 2.5 s, the user left at 6, and this step
    // runs to 8. The 2.5 s between logging and arrival are stored as 2.
    advance(2);
    ASSERT_EQ(store.created.size(), 1);
    EXPECT_FALSE(distraction.activeDistraction());
    // Arrived at 7.5 s and closed there, not at some later switch.
    EXPECT_EQ(store.updates, (QList<FakeDistractionRowStore::Update>{{u"row-1"_qs, 2}}));
}

TEST_F(DistractionGuardTest, ARowStoredAfterTheSessionEndedStaysOutOfTheNextSession)
{
    store.delay = std::chrono::seconds(3);
    startSession(editor);
    switchTo(spotify);
    advance(5);
    guard.stopTracking();
    session.end();
    // A session is running again when the row arrives at second 8, so checking for an active
    // session is not enough: the row belongs to session-1.
    session.start(u"session-2"_qs);
    advance(3);
    EXPECT_TRUE(session.distractions.isEmpty());
    EXPECT_FALSE(distraction.activeDistraction());
}

TEST_F(DistractionGuardTest, OddAppTextsAreJustText)
{
    const QString huge(200'000, u'x');
    // The explicit length keeps the NUL inside the text instead of ending it there.
    const QString broken = QString::fromUtf8("\xff\xfe\x00\x1b[31m\xe2\x80\xae", 9);
    settings.markAppAsDistraction(broken);
    startSession(editor);
    // This id is on no list, so its length alone must not cause a warning.
    switchTo(desktopApp(huge, huge, 21));
    EXPECT_FALSE(distraction.isShowingDistractionWarning());
    switchTo(desktopApp(broken, broken, 22));
    advance(5);
    ASSERT_EQ(store.created.size(), 1);
    // The name reaches the row unchanged, control characters included.
    EXPECT_EQ(store.created[0].description, u"Switched to "_qs + broken);
}

} // namespace
