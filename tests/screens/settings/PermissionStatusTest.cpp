/*
 * Checks the two texts made from a permission status: a single log line, and the rows for the
 * settings card.
 */
#include "screens/settings/logic/PermissionStatus.h"

namespace wenu {
namespace {

TEST(PermissionStatusTest, LogLineNamesEachPermission)
{
    // Fields left unset count as not granted, which is why Mic and Speech read false.
    PermissionStatus status;
    status.notifications = true;
    status.accessibility = true;
    EXPECT_EQ(
        status.logText(),
        QStringLiteral("Permission status - Notifications: true, Mic: false, Speech: false, Accessibility: true"));
}

TEST(PermissionStatusTest, LinesAreTheFourPermissionsThenTheFeaturesThatAreOff)
{
    PermissionStatus status;
    status.microphone = true;
    QList<PermissionLine> lines = permissionLines(status);
    // A permission that is off still has its row, so there are four whatever is granted.
    ASSERT_EQ(lines.size(), 4);
    QStringList titles;
    for (const PermissionLine &line : lines)
        titles << line.title;
    EXPECT_EQ(titles, (QStringList{"Notifications", "Microphone", "Speech Recognition", "Accessibility"}));
    EXPECT_EQ(lines[1].description, QStringLiteral("Voice input"));
    EXPECT_TRUE(lines[1].isEnabled);
    EXPECT_FALSE(lines[0].isEnabled);

    // A feature that is off adds a row after the four, 4 + 1 = 5, with its text used unchanged as
    // the title.
    status.featuresOff = {QStringLiteral("Distraction detection is off: no X11 session")};
    lines = permissionLines(status);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.last().kind, PermissionLine::Kind::featureOff);
    EXPECT_EQ(lines.last().title, QStringLiteral("Distraction detection is off: no X11 session"));
}

} // namespace
} // namespace wenu
