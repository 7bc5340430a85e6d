/*
 * Checks that lists and flags written to an ini file read back in a new object, and that a missing
 * key differs from an empty list or a false flag. Values of other shapes are planted with plain
 * QSettings.
 */
#include "platform/SettingsUserDefaults.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

TEST(UserDefaultsTest, ListsAndFlagsSurviveARestartEmptyListsIncluded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wenu.ini");
    {
        SettingsUserDefaults defaults(path);
        defaults.setStringList("empty", {});
        defaults.setStringList("sites", {"x.com", "a \"quoted\", comma; text"});
        defaults.setBool("flag", false);
    }
    SettingsUserDefaults defaults(path);
    EXPECT_EQ(defaults.stringList("empty"), QStringList());
    EXPECT_EQ(defaults.stringList("sites"), (QStringList{"x.com", "a \"quoted\", comma; text"}));
    EXPECT_EQ(defaults.boolValue("flag"), false);
    // Absence is an empty optional, whereas the stored false above compares equal to false.
    EXPECT_FALSE(defaults.stringList("missing"));
    EXPECT_FALSE(defaults.boolValue("missing"));
}

TEST(UserDefaultsTest, ValuesOfAnotherShapeAreNotLists)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wenu.ini");
    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue("number", 3);
        raw.setValue("mixed", "[\"a\", null]");
        raw.setValue("object", "{}");
        raw.setValue("yes", "true");
    }
    SettingsUserDefaults defaults(path);
    EXPECT_FALSE(defaults.stringList("number"));
    // One null element disqualifies the whole list; the string beside it is not salvaged.
    EXPECT_FALSE(defaults.stringList("mixed"));
    EXPECT_FALSE(defaults.stringList("object"));
    // Flags are read more loosely than lists: the number 3 counts as true.
    EXPECT_EQ(defaults.boolValue("number"), true);
    EXPECT_EQ(defaults.boolValue("yes"), true);
}

} // namespace
