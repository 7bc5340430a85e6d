/*
 * Drives the app tracking and browser address services through a fake desktop, with no window
 * system behind them. A test sets what the fakes hold, makes one call and checks the answer.
 * Activations take a longer path: the fake workspace announces them, a queued task handles them,
 * and the tracking callback hears of them only once settle() has run that queue. The fakes and
 * services come from the fixture and are built anew for each test.
 */
#include "FocusFixture.h"

using namespace wenu;
using namespace wenu::test;

namespace {

class AppTrackingServiceTest : public FocusFixture
{
protected:
    QStringList namesOf(const QList<RunningAppInfo> &apps)
    {
        QStringList names;
        for (const RunningAppInfo &app : apps)
            names << app.localizedName;
        return names;
    }
};

TEST_F(AppTrackingServiceTest, ListsNamedAppsByNameAndFindsTheFrontOne)
{
    // The list mixes order and case on purpose. Entries lacking an id or a name are dropped, and
    // the rest sort without regard to case, so beta comes before Gamma, and Alpha stays ahead of
    // alpha.
    DesktopApp active = desktopApp(u"b"_qs, u"beta"_qs, 2);
    active.isActive = true;
    workspace.setRunningApplications({
        desktopApp(u"c"_qs, u"Gamma"_qs, 3),
        active,
        desktopApp(u"a"_qs, u"Alpha"_qs, 1),
        desktopApp(QString(), u"No id"_qs, 4),
        desktopApp(u"e"_qs, QString(), 5),
        desktopApp(u"a2"_qs, u"alpha"_qs, 6),
    });
    appTracking.refreshRunningApps();
    EXPECT_EQ(namesOf(appTracking.runningApps()), (QStringList{u"Alpha"_qs, u"alpha"_qs, u"beta"_qs, u"Gamma"_qs}));
    ASSERT_TRUE(appTracking.frontmostApp());
    EXPECT_EQ(appTracking.frontmostApp()->bundleIdentifier, u"b"_qs);

    // A refresh with no active entry must also clear the front app, or the earlier "b" would
    // linger.
    workspace.setRunningApplications({desktopApp(u"c"_qs, u"Gamma"_qs, 3)});
    appTracking.refreshRunningApps();
    EXPECT_FALSE(appTracking.frontmostApp());
}

TEST_F(AppTrackingServiceTest, ReportsTheFrontAppAtOnceThenEachActivationUntilStopped)
{
    QStringList reported;
    // The editor is in front before tracking starts, so its report comes from startTracking itself
    // and needs no settle().
    workspace.activate(editor);
    appTracking.startTracking([&](const RunningAppInfo &app) { reported << app.bundleIdentifier; });
    EXPECT_EQ(reported, QStringList{editor.appId});

    workspace.activate(spotify);
    EXPECT_EQ(reported.size(), 1); // handled in a task of its own
    settle();
    EXPECT_EQ(reported, (QStringList{editor.appId, spotify.appId}));
    EXPECT_EQ(appTracking.frontmostApp()->bundleIdentifier, spotify.appId);

    // Stopping has to drop work already in the queue: Steam was activated while tracking still
    // ran, yet the count stays at 2 after the queue drains.
    workspace.activate(steam);
    appTracking.stopTracking(); // with the activation still queued
    settle();
    EXPECT_EQ(reported.size(), 2);
    EXPECT_FALSE(workspace.isReporting());
}

TEST_F(AppTrackingServiceTest, ASecondStartReplacesTheFirst)
{
    // No app is activated before the two starts, so neither callback gets an immediate report and
    // the single count comes from the switch alone.
    int first = 0, second = 0;
    appTracking.startTracking([&](const RunningAppInfo &) { ++first; });
    appTracking.startTracking([&](const RunningAppInfo &) { ++second; });
    switchTo(spotify);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AppTrackingServiceTest, InstalledAppsAreSortedAndNeverActive)
{
    // Unlike the running apps, an installed app without a name is kept, and its empty name sorts
    // first.
    catalog.entries = {{u"org.gnome.Builder"_qs, u"Builder"_qs, {}, {}},
                       {u"empty"_qs, QString(), {}, {}},
                       {u"firefox"_qs, u"Firefox"_qs, {}, {}}};
    const QList<RunningAppInfo> apps = appTracking.installedApplications();
    EXPECT_EQ(namesOf(apps), (QStringList{QString(), u"Builder"_qs, u"Firefox"_qs}));
    for (const RunningAppInfo &app : apps)
        EXPECT_FALSE(app.isActive);
}

TEST_F(AppTrackingServiceTest, RecordsCompareByIdAndActivityOnly)
{
    const RunningAppInfo a{u"firefox"_qs, u"Firefox"_qs, u"firefox"_qs, 1, true};
    EXPECT_EQ(a, (RunningAppInfo{u"firefox"_qs, u"Other"_qs, QString(), 2, true}));
    EXPECT_NE(a, (RunningAppInfo{u"firefox"_qs, u"Firefox"_qs, u"firefox"_qs, 1, false}));
    // The hash leaves activity out although equality includes it. Equal records still hash alike,
    // which is what QSet and QHash need.
    EXPECT_EQ(qHash(a), qHash(RunningAppInfo{u"firefox"_qs, {}, {}, 0, false}));
}

TEST_F(AppTrackingServiceTest, IdleSecondsIsTheSmallestKindAndUnknownWhenNothingIsKnown)
{
    // The first call gives a general value of 50 and the second lowers scrolling to 4, so the
    // minimum is 4.
    idleTime.setSeconds(50.0);
    idleTime.setSeconds(InputKind::scrollWheel, 4.0);
    EXPECT_EQ(appTracking.idleSeconds(), 4.0);
    idleTime.setSeconds(std::nullopt);
    EXPECT_FALSE(appTracking.idleSeconds());
}

TEST_F(AppTrackingServiceTest, OnlySupportedBrowsersAreAskedForAnAddress)
{
    // Addresses are filed under the process id, here 14, so changing the bundle id below leaves
    // the address available.
    reader.addresses.insert(14, u"https://example.org/"_qs);
    RunningAppInfo browser{u"firefox"_qs, u"Firefox"_qs, {}, 14, true};
    EXPECT_EQ(QCoro::waitFor(browserURLService.currentURL(browser)), u"https://example.org/"_qs);
    // A Firefox window without a desktop file is known by its class.
    browser.bundleIdentifier = u"Firefox"_qs;
    EXPECT_EQ(QCoro::waitFor(browserURLService.currentURL(browser)), u"https://example.org/"_qs);
    browser.bundleIdentifier = u"org.gnome.TextEditor"_qs;
    EXPECT_FALSE(QCoro::waitFor(browserURLService.currentURL(browser)));
    // Two reads for three calls: the text editor was turned away before the reader was asked, not
    // after.
    EXPECT_EQ(reader.reads, 2);
}

} // namespace
