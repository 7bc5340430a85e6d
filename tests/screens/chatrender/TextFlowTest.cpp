// The growing reply layout gives what laying the whole text out at once gives,
// when it grows as the typewriter grows it: a whole character at a time.

#include "screens/chatrender/TextFlow.h"

#include "panel/theme/Theme.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <random>

using namespace wenu;

namespace {

TEST(TextFlow, GrowingTextLaysOutLikeTheWholeText)
{
    std::mt19937 random(3);
    const QStringList words = {
        "plan", "the",     "week", "\n", "a", "reallylongwordthatmustbreakanywhere", " ", "✓", "👨‍👩‍👧",
        "\r\n", "ünïcode", "שלום"};
    for (int round = 0; round < 25; ++round) {
        QString text;
        const int count = 5 + int(random() % 60);
        for (int i = 0; i < count; ++i)
            text += words[random() % words.size()] + (random() % 3 ? " " : "");
        // The typewriter adds a whole user-perceived character at a time.
        TextFlow growing(theme::font(14));
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
        for (qsizetype length = 0; length >= 0; length = characters.toNextBoundary()) {
            const QString shown = text.left(length);
            growing.update(shown, 200, 1);
            TextFlow whole(theme::font(14));
            whole.update(shown, 200, 1);
            ASSERT_EQ(growing.height(), whole.height()) << shown.toStdString();
        }
    }
}

TEST(TextFlow, AnotherRunOrWidthStartsOver)
{
    TextFlow flow(theme::font(14));
    const QString text = QString("word ").repeated(80);
    flow.update(text, 300, 1);
    const qreal wide = flow.height();
    flow.update(text, 100, 1);
    EXPECT_GT(flow.height(), wide);
    flow.update("short", 100, 2);
    TextFlow fresh(theme::font(14));
    fresh.update("short", 100, 2);
    EXPECT_EQ(flow.height(), fresh.height());
}

} // namespace
