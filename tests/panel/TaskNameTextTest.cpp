#include "panel/format/TaskNameText.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// A name of blanks is stored as typed; every screen still needs something to
// show and to say for it, or it could not be told from the next.
TEST(TaskNameText, ABlankNameShowsAsUntitledAndAnyOtherAsStored)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Untitled")},
        {QStringLiteral(""), QStringLiteral("Untitled")},
        {QStringLiteral("   "), QStringLiteral("Untitled")},
        {QStringLiteral("\t\n \r"), QStringLiteral("Untitled")},
        {QStringLiteral("\u3000\u00a0\u2028"), QStringLiteral("Untitled")}, // ideographic, no-break, line separator
        {QStringLiteral("  Buy milk "), QStringLiteral("  Buy milk ")},
        {QStringLiteral("Line one\nline two"), QStringLiteral("Line one\nline two")},
        {QStringLiteral("."), QStringLiteral(".")},
        {QStringLiteral("Untitled"), QStringLiteral("Untitled")},
    };
    for (const auto &[stored, shown] : cases)
        EXPECT_EQ(shownTaskName(stored), shown) << stored.toStdString();
}

} // namespace
