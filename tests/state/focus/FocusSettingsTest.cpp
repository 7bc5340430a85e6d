#include "state/focus/FocusSettings.h"
#include "platform/fake/FakeUserDefaults.h"
#include "state/focus/FocusDefaults.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class FocusSettingsTest : public ::testing::Test
{
protected:
    FakeUserDefaults defaults;
    FocusSettings settings{defaults};
};

TEST_F(FocusSettingsTest, FirstLaunchUsesTheDefaults)
{
    settings.loadSettings();
    EXPECT_EQ(settings.distractionApps(), defaultDistractionApps());
    EXPECT_EQ(settings.distractionURLs().size(), 9);
    EXPECT_TRUE(settings.workApps().isEmpty());
    EXPECT_TRUE(settings.isIdleTrackingEnabled());
    EXPECT_EQ(defaults.writes, 0);
}

TEST_F(FocusSettingsTest, EverythingSavedReadsBackEmptyListsIncluded)
{
    settings.loadSettings();
    settings.setDistractionURLs({});
    settings.saveDistractionURLs();
    settings.setDistractionApps({});
    settings.markAppAsWork(QStringLiteral("org.gnome.Builder"));
    settings.setIdleTrackingEnabled(false);

    FocusSettings next(defaults);
    next.loadSettings();
    EXPECT_TRUE(next.distractionURLs().isEmpty());
    EXPECT_TRUE(next.distractionApps().isEmpty());
    EXPECT_EQ(next.workApps(), QSet<QString>{QStringLiteral("org.gnome.Builder")});
    EXPECT_FALSE(next.isIdleTrackingEnabled());
}

TEST_F(FocusSettingsTest, ValuesOfTheWrongShapeCountAsAbsent)
{
    defaults.storedText.insert(FocusSettings::distractionAppsKey, QStringLiteral("[\"steam\", 3]"));
    defaults.storedText.insert(FocusSettings::workAppsKey, QStringLiteral("{\"a\": 1}"));
    defaults.storedText.insert(FocusSettings::distractionURLsKey, QStringLiteral("not json"));
    defaults.storedText.insert(FocusSettings::idleTrackingEnabledKey, QStringLiteral("0"));
    settings.loadSettings();
    EXPECT_EQ(settings.distractionApps(), defaultDistractionApps());
    EXPECT_TRUE(settings.workApps().isEmpty());
    EXPECT_EQ(settings.distractionURLs(), defaultDistractionURLs());
    EXPECT_FALSE(settings.isIdleTrackingEnabled());
}

TEST_F(FocusSettingsTest, AddedSitesAreLowerCasedAndTrimmed)
{
    settings.setDistractionURLs({});
    settings.addDistractionURL(QStringLiteral("  News.YCombinator.com \n"));
    settings.addDistractionURL(QStringLiteral(" \t\n"));
    EXPECT_EQ(settings.distractionURLs(), QSet<QString>{QStringLiteral("news.ycombinator.com")});
    const int writes = defaults.writes;
    settings.addDistractionURL(QStringLiteral("news.ycombinator.com"));
    EXPECT_EQ(defaults.writes, writes + 1);
    EXPECT_EQ(settings.distractionURLs().size(), 1);
}

TEST_F(FocusSettingsTest, MarkingAnAppMovesItBetweenTheLists)
{
    settings.loadSettings();
    settings.markAppAsWork(QStringLiteral("steam"));
    EXPECT_EQ(settings.categorizeApp(QStringLiteral("steam")), AppCategory::work);
    EXPECT_FALSE(settings.distractionApps().contains(QStringLiteral("steam")));
    settings.markAppAsDistraction(QStringLiteral("steam"));
    EXPECT_EQ(settings.categorizeApp(QStringLiteral("steam")), AppCategory::distraction);
    EXPECT_FALSE(settings.workApps().contains(QStringLiteral("steam")));
}

} // namespace
