// The accent emphasis of replies, whole and as the typewriter grows it.

#include "screens/chatrender/EmphasisText.h"

#include <gtest/gtest.h>

#include <random>

using namespace wenu;

namespace {

using Range = EmphasisText::Range;

struct EmphasisCase
{
    const char *input;
    const char *text;
    // Each range is {start, length} counted in the text without its markers: in "Plan your **day**
    // now" the word starts at 12 in the input, but the range is {10, 3}.
    QList<Range> emphasis;
};

TEST(EmphasisText, PairsOfMarkersEmphasiseWhatTheyEnclose)
{
    const EmphasisCase cases[] = {
        {"Plan your **day** now", "Plan your day now", {{10, 3}}},
        {"**What's on your mind?** Want to plan", "What's on your mind? Want to plan", {{0, 20}}},
        {"an **opening marker alone", "an opening marker alone", {}},
        {"**", "", {}},
        {"****", "", {}},
        {"***word***", "*word*", {{0, 5}}},
        {"** spaced out **", " spaced out ", {{0, 12}}},
        {"**a** and **b**", "a and b", {{0, 1}, {6, 1}}},
        {"*single* _under_ `code` <b>tag</b>", "*single* _under_ `code` <b>tag</b>", {}},
        {"**across\nlines**", "across\nlines", {{0, 12}}},
        {"trailing *", "trailing *", {}},
        {"", "", {}},
    };
    for (const EmphasisCase &c : cases) {
        const EmphasisText result = boldMarkdownText(QString::fromUtf8(c.input));
        EXPECT_EQ(result.text, QString::fromUtf8(c.text)) << c.input;
        EXPECT_EQ(result.emphasis, c.emphasis) << c.input;
    }
}

// The rule word for word: the first "**", then the next one, and so on.
EmphasisText literalRule(QStringView input)
{
    EmphasisText result;
    QStringView remainder = input;
    for (;;) {
        const qsizetype open = remainder.indexOf(u"**");
        if (open < 0)
            break;
        result.text += remainder.first(open);
        // The closing marker is sought behind both asterisks of the opening one, so "****" gives
        // close 0: an empty pair that vanishes and leaves no range.
        const QStringView rest = remainder.sliced(open + 2);
        const qsizetype close = rest.indexOf(u"**");
        if (close < 0) {
            result.text += rest;
            // The tail has just been added as plain text; without this reset the append after the
            // loop would add it a second time, marker included.
            remainder = {};
            break;
        }
        // The size is read before the enclosed text is added, so it is the start of the range. For
        // "***word***" close is 5: "*word" gets {0, 5} and the last "*" follows plain.
        if (close > 0)
            result.emphasis.append({result.text.size(), close});
        result.text += rest.first(close);
        remainder = rest.sliced(close + 2);
    }
    result.text += remainder;
    return result;
}

TEST(EmphasisText, GrowingTextMatchesTheRuleAtEveryLength)
{
    std::mt19937 random(42);
    // Three of the seven entries are asterisks, so pairs and longer runs turn up often in inputs
    // of at most 23 characters.
    const char16_t alphabet[] = {u'*', u'*', u'*', u'a', u' ', u'\n', u'\u00e9'};
    for (int round = 0; round < 2000; ++round) {
        QString input;
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i)
            input.append(QChar(alphabet[random() % std::size(alphabet)]));
        // One builder lives through the whole input, so it has to take back what it showed: "a*"
        // reads "a*", but one more asterisk makes it "a".
        EmphasisBuilder builder;
        for (qsizetype i = 0; i < input.size(); ++i) {
            builder.append(QStringView(input).sliced(i, 1));
            const EmphasisText expected = literalRule(QStringView(input).first(i + 1));
            ASSERT_EQ(builder.result(), expected) << input.first(i + 1).toStdString();
        }
    }
}

} // namespace
