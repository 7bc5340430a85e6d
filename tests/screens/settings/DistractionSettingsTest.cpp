/*
 * Covers the drawer where apps and websites are marked as distractions, and the scan that finds
 * installed apps. InstalledAppScan runs a reader function on another thread and publishes its list
 * later, so tests wait until isScanning is false. DistractionSettings joins that list with the
 * categories kept in FocusSettings, filters it by the search text and groups it. Changes go
 * through FocusSettings into the user defaults, which the tests read back directly to prove that
 * they were stored. The selected tab is kept in NavigationState instead.
 */
#include "screens/settings/logic/DistractionSettings.h"
#include "platform/fake/FakeUserDefaults.h"
#include "state/focus/FocusDefaults.h"
#include "state/focus/FocusSettings.h"
#include "state/navigation/NavigationState.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace wenu {
namespace {

// Builds an entry from its id and its shown name. The two are kept distinct because categories are
// stored by id while the search looks at names.
RunningAppInfo app(const char *id, const char *name)
{
    return RunningAppInfo{QString::fromLatin1(id), QString::fromUtf8(name), QString(), 0, false};
}

// Keeps the order of the list, so comparing the result also checks sorting.
QStringList namesOf(const QList<RunningAppInfo> &apps)
{
    QStringList names;
    for (const RunningAppInfo &a : apps)
        names << a.localizedName;
    return names;
}

// The members depend on those above them: settings on defaults, the scan's reader on installed,
// and drawer on settings, navigation and scan. Reordering them would hand out objects that are not
// built yet.
class DistractionSettingsTest : public ::testing::Test
{
protected:
    FakeUserDefaults defaults;
    FocusSettings settings{defaults};
    NavigationState navigation;
    QList<RunningAppInfo> installed{
        app("com.discordapp.Discord", "Discord"), app("org.mozilla.firefox", "Firefox"),
        app("com.spotify.Client", "Spotify"),     app("org.gnome.Terminal", "Terminal"),
        app("code", "Visual Studio Code"),        app("org.example.Tool", "my tool"),
        app("org.gnome.Chess", "Chess"),          app("org.example.Slack", "slack"),
    };
    // The reader runs off the main thread and copies installed, so a test must not change that
    // list while a scan is running.
    InstalledAppScan scan{[this] { return installed; }};
    DistractionSettings drawer{settings, navigation, scan};

    void SetUp() override
    {
        // Settings are loaded first so that the default distractions are in place, then the test
        // waits for the scan. Without the wait the drawer could still have no apps.
        settings.loadSettings();
        drawer.loadInstalledApps();
        ASSERT_TRUE(waitUntil([&] { return !scan.isScanning(); }));
    }

    // Follows the search: it returns only the apps that match at that moment, and an empty list
    // when the category has no group.
    QList<RunningAppInfo> group(AppFunctionalCategory category) const
    {
        for (const AppGroup &g : drawer.groupedApps()) {
            if (g.category == category)
                return g.apps;
        }
        return {};
    }

    // Reads the raw defaults rather than FocusSettings, so a change held only in memory would
    // fail. A missing key counts as an empty list.
    QStringList stored(const QString &key) { return defaults.stringList(key).value_or(QStringList{}); }
};

TEST(InstalledAppScanTest, ReadsFixtureDesktopFoldersOffTheMainThreadFirstFileWins)
{
    QTemporaryDir root;
    auto write = [&](const QString &path, const QByteArray &name, const QByteArray &extra = {}) {
        // The user and system folders do not exist in the new temporary folder, and opening a file
        // for writing does not create them.
        QDir().mkpath(QFileInfo(root.filePath(path)).path());
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n" + extra);
    };
    write("user/org.mozilla.firefox.desktop", "My Firefox");
    // Same file name as in the user folder. That folder is listed first, so its entry wins and "My
    // Firefox" is kept.
    write("system/org.mozilla.firefox.desktop", "Firefox");
    write("system/zoom.desktop", "zoom");
    // An entry marked NoDisplay is left out, so five files give three apps.
    write("system/helper.desktop", "Helper", "NoDisplay=true\n");
    write("system/Audacity.desktop", "Audacity");

    InstalledAppScan scan(InstalledAppScan::desktopFileReader({root.filePath("user"), root.filePath("system")}));
    int changes = 0;
    QObject::connect(&scan, &InstalledAppScan::appsChanged, [&] { ++changes; });
    scan.scan();
    EXPECT_TRUE(scan.isScanning());
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(namesOf(scan.apps()), (QStringList{"Audacity", "My Firefox", "zoom"}));
    // The id is the file name without its .desktop ending, not something read from the entry.
    EXPECT_EQ(scan.apps()[1].bundleIdentifier, QStringLiteral("org.mozilla.firefox"));
    EXPECT_FALSE(scan.apps()[1].isActive);
}

TEST(InstalledAppScanTest, OnlyTheNewestScansAnswerIsKept)
{
    int reads = 0;
    InstalledAppScan scan([&reads] {
        const int n = ++reads;
        return QList<RunningAppInfo>{app("a", n == 1 ? "First" : "Second")};
    });
    scan.scan();
    scan.scan();
    ASSERT_TRUE(waitUntil([&] { return !scan.isScanning(); }));
    // Both scans do read, which makes reads 2, but their answers are not joined: one list with a
    // single app remains.
    EXPECT_EQ(scan.apps().size(), 1);
    EXPECT_EQ(reads, 2);
}

// The program keeps Qt's global pool to a couple of threads for the painting's
// fills, which a frame waits for: a slow disk's scan must not take one.
TEST(InstalledAppScanTest, ReadsOffTheGlobalPoolWhereThePaintingWaits)
{
    // Starts at -1 so that a reader that never ran cannot pass for one that ran off the global
    // pool, which stores 0.
    std::atomic<int> onGlobalPool{-1};
    InstalledAppScan scan([&onGlobalPool] {
        // The thread has to be asked for inside the reader, since that is the code whose thread is
        // in question.
        onGlobalPool = QThreadPool::globalInstance()->contains(QThread::currentThread()) ? 1 : 0;
        return QList<RunningAppInfo>{};
    });
    scan.scan();
    ASSERT_TRUE(waitUntil([&] { return !scan.isScanning(); }));
    EXPECT_EQ(onGlobalPool, 0);
}

TEST_F(DistractionSettingsTest, SearchMatchesNamesWithoutRegardToCaseAndGroupsInOrder)
{
    QList<AppFunctionalCategory> categories;
    for (const AppGroup &g : drawer.groupedApps())
        categories << g.category;
    // Groups come in a fixed order, and a category without apps, such as social, is absent rather
    // than empty.
    EXPECT_EQ(categories,
              (QList<AppFunctionalCategory>{AppFunctionalCategory::games, AppFunctionalCategory::entertainment,
                                            AppFunctionalCategory::browsers, AppFunctionalCategory::communication,
                                            AppFunctionalCategory::productivity, AppFunctionalCategory::other}));
    EXPECT_EQ(namesOf(group(AppFunctionalCategory::communication)), (QStringList{"Discord", "slack"}));

    // The query is matched as typed, without trimming: a single space finds the two names that
    // contain one. An empty query keeps the full list in the scan's order.
    const std::pair<const char *, QStringList> searches[] = {
        {"", namesOf(installed)},
        {"SL", {"slack"}},
        {"firefox", {"Firefox"}},
        {"mozilla", {}}, // never the id
        {" ", {"Visual Studio Code", "my tool"}},
    };
    for (const auto &[query, names] : searches) {
        drawer.setAppSearchQuery(QString::fromLatin1(query));
        EXPECT_EQ(namesOf(drawer.filteredApps()), names) << query;
    }
    drawer.setAppSearchQuery(QStringLiteral("zzz"));
    // With no match there are no groups at all, not groups without apps.
    EXPECT_TRUE(drawer.groupedApps().isEmpty());
    drawer.clearSearch();
    EXPECT_EQ(drawer.filteredApps().size(), installed.size());
}

TEST_F(DistractionSettingsTest, BlockAllActsOnTheShownAppsAndUnblockMakesThemWork)
{
    const QList<RunningAppInfo> communication = group(AppFunctionalCategory::communication);
    // Discord is a distraction by default, slack is neutral: a mixed section.
    EXPECT_EQ(drawer.distractionCount(communication), 1);
    EXPECT_FALSE(drawer.allAppsBlocked(communication));
    // A mixed section is blocked completely first. Only a section that is already fully blocked
    // gets unblocked, and then its apps become work, not neutral, even those that were neutral
    // before.
    drawer.toggleBlockAll(communication);
    EXPECT_TRUE(drawer.allAppsBlocked(communication));
    EXPECT_TRUE(stored(FocusSettings::distractionAppsKey).contains(QStringLiteral("org.example.Slack")));
    drawer.toggleBlockAll(communication);
    for (const RunningAppInfo &a : communication)
        EXPECT_EQ(drawer.categoryOf(a), AppCategory::work) << a.localizedName.toStdString();

    // With a search active only the matches change.
    drawer.setAppSearchQuery(QStringLiteral("disc"));
    // The group is fetched again under the search and holds only Discord. The list saved above
    // would have changed slack as well.
    drawer.toggleBlockAll(group(AppFunctionalCategory::communication));
    EXPECT_EQ(drawer.categoryOf(app("com.discordapp.Discord", "Discord")), AppCategory::distraction);
    EXPECT_EQ(drawer.categoryOf(app("org.example.Slack", "slack")), AppCategory::work);
    // An empty list counts as fully blocked, as no app in it is unblocked.
    EXPECT_TRUE(drawer.allAppsBlocked({}));
}

TEST_F(DistractionSettingsTest, RowSwitchTurnsNeutralIntoDistractionAndBackToWork)
{
    const RunningAppInfo tool = app("org.example.Tool", "my tool");
    EXPECT_EQ(drawer.categoryOf(tool), AppCategory::neutral);
    drawer.toggleDistraction(tool);
    EXPECT_EQ(drawer.categoryOf(tool), AppCategory::distraction);
    // The switch moves only between distraction and work. An app gets back to neutral through
    // setAppCategory, which also takes its id off the stored work list.
    drawer.toggleDistraction(tool);
    EXPECT_EQ(drawer.categoryOf(tool), AppCategory::work);
    EXPECT_TRUE(stored(FocusSettings::workAppsKey).contains(QStringLiteral("org.example.Tool")));
    drawer.setAppCategory(tool, AppCategory::neutral);
    EXPECT_EQ(drawer.categoryOf(tool), AppCategory::neutral);
    EXPECT_FALSE(stored(FocusSettings::workAppsKey).contains(QStringLiteral("org.example.Tool")));
}

TEST_F(DistractionSettingsTest, ExpandAndCollapseAll)
{
    EXPECT_TRUE(drawer.areAllCategoriesExpanded());
    drawer.toggleCategory(AppFunctionalCategory::games);
    EXPECT_FALSE(drawer.isExpanded(AppFunctionalCategory::games));
    // With even one category collapsed this expands them all. It collapses them only when all are
    // expanded, as in the next call.
    drawer.toggleAllCategories();
    EXPECT_TRUE(drawer.areAllCategoriesExpanded());
    drawer.toggleAllCategories();
    // Social has no installed app here and so no group, yet it collapses with the rest: the state
    // covers categories that are not shown.
    EXPECT_FALSE(drawer.isExpanded(AppFunctionalCategory::social));
    EXPECT_FALSE(drawer.areAllCategoriesExpanded());
}

TEST_F(DistractionSettingsTest, PresetsStartBlockedAndToggleInPlace)
{
    QSet<QString> presetPatterns;
    for (const PresetWebsite &preset : DistractionSettings::presetWebsites())
        presetPatterns.insert(preset.pattern);
    // The presets and the default blocked addresses are two separate lists. A pattern found in
    // only one of them would give a preset that starts unblocked, or a blocked site without a
    // preset row.
    EXPECT_EQ(presetPatterns, defaultDistractionURLs());

    QList<WebsiteRow> rows = drawer.websiteRows();
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows.first(), (WebsiteRow{"Twitter/X", "twitter.com", true, true}));
    for (const WebsiteRow &row : rows)
        EXPECT_TRUE(row.isBlocked) << row.name.toStdString();

    drawer.togglePresetWebsite(QStringLiteral("reddit.com"));
    rows = drawer.websiteRows();
    // Unblocking a preset removes its address from the stored list but keeps its row in the same
    // place, so it can be switched on again.
    EXPECT_EQ(rows[2], (WebsiteRow{"Reddit", "reddit.com", false, true}));
    EXPECT_FALSE(stored(FocusSettings::distractionURLsKey).contains(QStringLiteral("reddit.com")));
    drawer.togglePresetWebsite(QStringLiteral("reddit.com"));
    EXPECT_TRUE(drawer.websiteRows()[2].isBlocked);
}

TEST_F(DistractionSettingsTest, CustomSitesAreTrimmedLowerCasedSortedAndRemovable)
{
    drawer.setNewURLInput(QStringLiteral("   "));
    EXPECT_FALSE(drawer.canAddURL());
    drawer.addURL();
    // A blank input is not added, and the field keeps what was typed. It is emptied only after a
    // site was accepted.
    EXPECT_EQ(drawer.newURLInput(), QStringLiteral("   "));

    for (const char *typed : {"  News.YCombinator.com \n", "9gag.com", "REDDIT.COM"}) {
        drawer.setNewURLInput(QString::fromLatin1(typed));
        EXPECT_TRUE(drawer.canAddURL());
        drawer.addURL();
        EXPECT_EQ(drawer.newURLInput(), QString());
    }
    // Three addresses were typed but two are custom: REDDIT.COM becomes reddit.com, which is a
    // preset already. 9gag.com comes first by sorting, although it was added second.
    EXPECT_EQ(drawer.customWebsites(), (QStringList{"9gag.com", "news.ycombinator.com"}));
    const QList<WebsiteRow> rows = drawer.websiteRows();
    ASSERT_EQ(rows.size(), 11);
    // Custom rows follow the nine presets, so index 9 is the first. Such a row uses its address as
    // its name, and its last field is false because it is not a preset.
    EXPECT_EQ(rows[9], (WebsiteRow{"9gag.com", "9gag.com", true, false}));
    EXPECT_TRUE(stored(FocusSettings::distractionURLsKey).contains(QStringLiteral("news.ycombinator.com")));

    drawer.removeWebsite(QStringLiteral("9gag.com"));
    drawer.removeWebsite(QStringLiteral("news.ycombinator.com"));
    EXPECT_TRUE(drawer.customWebsites().isEmpty());
    EXPECT_EQ(drawer.websiteRows().size(), 9);
}

TEST_F(DistractionSettingsTest, IdleSwitchAndTabArePersistedWhereTheyBelong)
{
    EXPECT_TRUE(drawer.isIdleTrackingEnabled());
    drawer.toggleIdleTracking();
    EXPECT_FALSE(drawer.isIdleTrackingEnabled());
    EXPECT_EQ(defaults.boolValue(FocusSettings::idleTrackingEnabledKey), false);
    // A second FocusSettings on the same defaults stands for the next start of the program and
    // must find the switch off.
    FocusSettings reread(defaults);
    reread.loadSettings();
    EXPECT_FALSE(reread.isIdleTrackingEnabled());
    drawer.toggleIdleTracking();
    EXPECT_EQ(defaults.boolValue(FocusSettings::idleTrackingEnabledKey), true);

    EXPECT_EQ(DistractionSettings::settingsTabLabel(0), QStringLiteral("Apps"));
    EXPECT_EQ(DistractionSettings::settingsTabLabel(3), QStringLiteral("Websites"));
    drawer.setSelectedTab(1);
    // The drawer passes the tab on to the navigation state, so other users of that state see the
    // same selection.
    EXPECT_EQ(navigation.selectedSettingsTab(), 1);
}

} // namespace
} // namespace wenu
