/*
 * Checks how the focus lists and the idle switch are loaded, changed and saved, with an in-memory
 * store in place of the user's real settings. Each test builds its settings on that store, and the
 * tests either put raw text into it, build a second settings object on it to stand for the next
 * launch, or count its writes. Nothing is read from the store until loadSettings() is called.
 */
#include "state/focus/FocusSettings.h"
#include "platform/fake/FakeUserDefaults.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// What a first launch counts as distracting: the Linux builds of the default
// apps (package, Flatpak and Snap ids) and the well-known sites.
const QSet<QString> firstLaunchApps{
    u"spotify"_qs,
    u"com.spotify.Client"_qs,
    u"spotify_spotify"_qs,
    u"steam"_qs,
    u"com.valvesoftware.Steam"_qs,
    u"discord"_qs,
    u"com.discordapp.Discord"_qs,
    u"discord_discord"_qs,
    u"org.telegram.desktop"_qs,
    u"telegram-desktop_telegram-desktop"_qs,
};
// Bare domains are enough, as a pattern also covers the subdomains.
const QSet<QString> firstLaunchSites{
    u"twitter.com"_qs,   u"x.com"_qs,      u"reddit.com"_qs,  u"youtube.com"_qs, u"facebook.com"_qs,
    u"instagram.com"_qs, u"tiktok.com"_qs, u"netflix.com"_qs, u"twitch.tv"_qs,
};

class FocusSettingsTest : public ::testing::Test
{
protected:
    FakeUserDefaults defaults;
    FocusSettings settings{defaults};
};

TEST_F(FocusSettingsTest, FirstLaunchUsesTheDefaults)
{
    settings.loadSettings();
    EXPECT_EQ(settings.distractionApps(), firstLaunchApps);
    EXPECT_EQ(settings.distractionURLs(), firstLaunchSites);
    EXPECT_TRUE(settings.workApps().isEmpty());
    EXPECT_TRUE(settings.isIdleTrackingEnabled());
    // Loading must not save the defaults: the store stays untouched until the user changes
    // something.
    EXPECT_EQ(defaults.writes, 0);
}

TEST_F(FocusSettingsTest, EverythingSavedReadsBackEmptyListsIncluded)
{
    settings.loadSettings();
    settings.setDistractionURLs({});
    // The site list is saved by a call of its own here, while the app lists and the idle switch
    // below read back without one.
    settings.saveDistractionURLs();
    settings.setDistractionApps({});
    settings.markAppAsWork(QStringLiteral("org.gnome.Builder"));
    settings.setIdleTrackingEnabled(false);

    FocusSettings next(defaults);
    next.loadSettings();
    // A saved empty list must differ from a missing one, or clearing the list would bring the
    // defaults back at the next launch.
    EXPECT_TRUE(next.distractionURLs().isEmpty());
    EXPECT_TRUE(next.distractionApps().isEmpty());
    EXPECT_EQ(next.workApps(), QSet<QString>{QStringLiteral("org.gnome.Builder")});
    EXPECT_FALSE(next.isIdleTrackingEnabled());
}

TEST_F(FocusSettingsTest, ValuesOfTheWrongShapeCountAsAbsent)
{
    // One wrong element discards the whole list: the 3 beside "steam" leads back to all the
    // defaults, not to a list with Steam alone.
    defaults.storedText.insert(FocusSettings::distractionAppsKey, QStringLiteral("[\"steam\", 3]"));
    defaults.storedText.insert(FocusSettings::workAppsKey, QStringLiteral("{\"a\": 1}"));
    defaults.storedText.insert(FocusSettings::distractionURLsKey, QStringLiteral("not json"));
    // The exception among the four: "0" is a valid value and turns idle tracking off.
    defaults.storedText.insert(FocusSettings::idleTrackingEnabledKey, QStringLiteral("0"));
    settings.loadSettings();
    EXPECT_EQ(settings.distractionApps(), firstLaunchApps);
    EXPECT_TRUE(settings.workApps().isEmpty());
    EXPECT_EQ(settings.distractionURLs(), firstLaunchSites);
    EXPECT_FALSE(settings.isIdleTrackingEnabled());
}

TEST_F(FocusSettingsTest, AddedSitesAreLowerCasedAndTrimmed)
{
    settings.setDistractionURLs({});
    settings.addDistractionURL(QStringLiteral("  News.YCombinator.com \n"));
    // Nothing is left after trimming, so no empty pattern is added.
    settings.addDistractionURL(QStringLiteral(" \t\n"));
    EXPECT_EQ(settings.distractionURLs(), QSet<QString>{QStringLiteral("news.ycombinator.com")});
    // Adding a known site again still saves once, but the set keeps its single entry.
    const int writes = defaults.writes;
    settings.addDistractionURL(QStringLiteral("news.ycombinator.com"));
    EXPECT_EQ(defaults.writes, writes + 1);
    EXPECT_EQ(settings.distractionURLs().size(), 1);
}

TEST_F(FocusSettingsTest, MarkingAnAppMovesItBetweenTheLists)
{
    settings.loadSettings();
    // Steam starts on the default distraction list, so marking it has to remove it there as well
    // as add it to the work list. Marking it back does the reverse.
    settings.markAppAsWork(QStringLiteral("steam"));
    EXPECT_EQ(settings.categorizeApp(QStringLiteral("steam")), AppCategory::work);
    EXPECT_FALSE(settings.distractionApps().contains(QStringLiteral("steam")));
    settings.markAppAsDistraction(QStringLiteral("steam"));
    EXPECT_EQ(settings.categorizeApp(QStringLiteral("steam")), AppCategory::distraction);
    EXPECT_FALSE(settings.workApps().contains(QStringLiteral("steam")));
}

} // namespace
