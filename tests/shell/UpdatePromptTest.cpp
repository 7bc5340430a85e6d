#include "shell/update/UpdatePrompt.h"

#include <gtest/gtest.h>

using namespace wenu;

TEST(UpdatePrompt, TurnsReleaseNotesIntoPlainText)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QStringLiteral("• Bug fixes and improvements")},
        {QString(), QStringLiteral("• Bug fixes and improvements")},
        {QStringLiteral("<p>First</p><p>Second</p>"), QStringLiteral("First\n\nSecond")},
        {QStringLiteral("<ul><li>One</li><li>Two</li></ul>"), QStringLiteral("• One\n• Two")},
        {QStringLiteral("&amp;lt;b&amp;gt;"), QStringLiteral("<b>")}, // decoded twice, by design
        {QStringLiteral("left<BR>right"), QStringLiteral("leftright")},
        {QStringLiteral("a < b"), QStringLiteral("a < b")},
        {QStringLiteral("<p> </p>\n\t<div></div>"), QStringLiteral("• Bug fixes and improvements")},
        {QStringLiteral("a\n\n\n\n\nb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("<h1>Title</h1>Body &quot;x&quot; &#39;y&#39;&nbsp;z"),
         QStringLiteral("Title\n\nBody \"x\" 'y' z")},
        {QStringLiteral("<B>bold</B> <span class=\"x\">text</span>"), QStringLiteral("bold text")},
    };
    for (const auto &[notes, expected] : cases)
        EXPECT_EQ(UpdatePrompt::plainTextReleaseNotes(notes), expected)
            << notes.value_or(QStringLiteral("(none)")).toStdString();
}
