// A bounded, seeded fuzz run of the reply-block parser: random and mutated
// replies against the patterns the format is defined by, and a megabyte of
// hostile text. Every run is the same run; a failure names its input.

#include "screens/chatrender/ReplyBlocks.h"
#include "screens/chatrender/ReplyBounds.h"

#include "devstack/assistant/AssistantReplies.h"
#include "support/LogRecorder.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

using namespace wenu;
namespace replies = wenu::devstack::AssistantReplies;

namespace {

// The format as its definition states it: a lazy regular expression whose
// "." also matches line breaks; the first match decoded, every match removed.
template <typename T>
std::optional<T> oracleStep(QString &text, const QString &marker)
{
    // The brackets are escaped because they would otherwise form a character class; "PREVIEW"
    // becomes a pattern for the literal text [PREVIEW].
    const QString open = QStringLiteral("\\[") + marker + QStringLiteral("\\]");
    const QString close = QStringLiteral("\\[/") + marker + QStringLiteral("\\]");
    const auto options = QRegularExpression::DotMatchesEverythingOption;
    // The match runs from the first opening marker to the nearest closing one. In
    // "[PREVIEW][PREVIEW]{}[/PREVIEW]" the captured part is therefore "[PREVIEW]{}", which is no
    // JSON and gives no value.
    const QRegularExpressionMatch match = QRegularExpression(open + "(.*?)" + close, options).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString json = match.captured(1).trimmed();
    // Changes the caller's text, so the step for the next marker searches only what is left. The
    // blocks go whether or not the first one decodes.
    text.replace(QRegularExpression(open + ".*?" + close, options), QString());
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    return document.isObject() ? fromJson<T>(document.object(), nullptr) : std::nullopt;
}

// Compares the parser with the regular expressions on one reply. The ASSERTs leave only this
// function, so callers in a loop must check HasFatalFailure() themselves.
void expectSameAsTheDefinition(const QString &reply)
{
    QString text = reply;
    // Previews must go first, because removing one can join the halves of another marker:
    // "[REV[PREVIEW]x[/PREVIEW]IEW]" turns into "[REVIEW]", which the second step then sees.
    const auto preview = oracleStep<PreviewData>(text, QStringLiteral("PREVIEW"));
    const auto review = oracleStep<ReviewData>(text, QStringLiteral("REVIEW"));
    const ParsedReply parsed = parseReplyBlocks(reply);
    // White space is trimmed once, after both steps, so spaces that stood around a block in the
    // middle of the text stay.
    ASSERT_EQ(parsed.shownText, text.trimmed()) << reply.toStdString();
    ASSERT_EQ(parsed.preview, preview) << reply.toStdString();
    ASSERT_EQ(parsed.review, review) << reply.toStdString();
}

// Whole markers, parts that can join into one ("[PREV" and "IEW]"), white space including the
// no-break space, and JSON that does or does not decode, so that random joins reach both outcomes.
const QStringList pieces = {
    "[PREVIEW]",
    "[/PREVIEW]",
    "[REVIEW]",
    "[/REVIEW]",
    "[PREV",
    "IEW]",
    "[/",
    "[",
    "]",
    " ",
    "\n",
    "\r\n",
    "\t",
    "x",
    "✓ ",
    "**",
    "{}",
    "{",
    "}",
    R"({"type":"items"})",
    R"({"type":"items","items":[{"name":"A","expected_minutes":5}]})",
    R"({"type":"note","item":{"name":"N","body":null}})",
    R"({"encouragement":"e","completed_tasks":[],"remaining_tasks":[{"name":"r"}],"focus_hours":0.5,)"
    R"("session_count":0,"distraction_count":2,"projects":[]})",
    "\u00a0",
};

class Fuzzer
{
public:
    explicit Fuzzer(quint32 seed)
        : m_random(seed)
    { }

    // Gives 0 to bound - 1. A bound of 0 also gives 0, since the distribution needs an upper limit
    // that is not below its lower one.
    int below(int bound) { return std::uniform_int_distribution<int>(0, qMax(0, bound - 1))(m_random); }

    QString randomReply()
    {
        QString reply;
        // From 0 to 11 pieces, so the empty reply is among the inputs.
        const int count = below(12);
        for (int i = 0; i < count; ++i)
            reply += pieces[below(pieces.size())];
        return reply;
    }

    QString mutated(QString text)
    {
        const int steps = 1 + below(4);
        for (int i = 0; i < steps; ++i) {
            // Drawn anew for each step because the length changes. It may equal the size, which
            // lets an insertion land at the very end.
            const int at = below(text.size() + 1);
            switch (below(5)) {
            case 0: text.insert(at, pieces[below(pieces.size())]); break;
            // Takes out up to 11 code units; QString stops at the end of the text when fewer are
            // left.
            case 1: text.remove(at, below(12)); break;
            // Copies up to 39 code units from one place to another, which can double a marker or
            // put one block inside another.
            case 2: text.insert(at, text.mid(below(text.size() + 1), below(40))); break;
            case 3:
                // At the end of the text, and so in an empty one, there is no character to
                // replace.
                if (at < text.size())
                    text[at] = QChar(char16_t(below(0x80)));
                break;
            default: text.truncate(at); break;
            }
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

TEST(ReplyBlocksFuzz, RandomRepliesSplitAsTheDefinitionSays)
{
    // Blocks that fail to decode are logged, and thousands of rounds produce many of them; the
    // recorder takes those lines while it lives.
    LogRecorder quiet;
    Fuzzer fuzzer(20250305);
    for (int i = 0; i < 20000; ++i) {
        expectSameAsTheDefinition(fuzzer.randomReply());
        // A failed ASSERT in the helper does not end this loop, so without the check the run would
        // go on and bury the first failing input under later ones.
        if (HasFatalFailure())
            return;
    }
}

TEST(ReplyBlocksFuzz, MutatedAssistantRepliesSplitAsTheDefinitionSays)
{
    LogRecorder quiet;
    // A fixed day keeps the dates inside the seed replies, and with them the mutated inputs, the
    // same on whatever day the test runs.
    const QDate today(2025, 3, 5);
    const QStringList seeds = {
        replies::previewText(replies::oneTaskPlan(today).currentPreview()),
        replies::previewText(replies::severalTasksPlan(today).currentPreview()),
        replies::previewText(replies::projectPlan(today).currentPreview()),
        replies::previewText(replies::milestonePlan(today).currentPreview()),
        replies::previewText(replies::habitPlan().currentPreview()),
        replies::previewText(replies::notePlan().currentPreview()),
        replies::reviewText(replies::dayReview()),
        replies::moveOnText(),
    };
    Fuzzer fuzzer(7);
    for (int i = 0; i < 5000; ++i) {
        QString reply = seeds[fuzzer.below(seeds.size())];
        // Now and then two replies run together.
        if (fuzzer.below(4) == 0)
            reply += seeds[fuzzer.below(seeds.size())];
        expectSameAsTheDefinition(fuzzer.mutated(reply));
        if (HasFatalFailure())
            return;
    }
}

// Rounds down to whole copies but gives at least one: "[PREVIEW]" has 9 characters, so a megabyte
// holds 116508 copies, 1048572 characters in all.
QString repeated(const QString &piece, qsizetype totalLength)
{
    return piece.repeated(qMax<qsizetype>(1, totalLength / piece.size()));
}

// Counted in UTF-16 code units, as QString sizes are, so such a text takes two megabytes of
// memory.
constexpr qsizetype megabyte = 1024 * 1024;

// A megabyte of hostile text neither crashes nor hangs the parser (the
// suite's time-out catches a hang); what it gives back stays sound.
TEST(ReplyBlocksFuzz, AMegabyteOfHostileTextIsHandled)
{
    LogRecorder log;
    QString randomText;
    std::mt19937 random(1);
    randomText.reserve(megabyte);
    // Covers every 16-bit value, so the text also holds surrogates without a partner and control
    // characters.
    for (qsizetype i = 0; i < megabyte; ++i)
        randomText.append(QChar(char16_t(random() % 0x10000)));
    const QString validItem = R"({"name":"Task","expected_minutes":5,"priority":"high"},)";
    // Each repeated item ends in a comma, so a last one without it is needed to keep the list
    // valid JSON.
    const QString manyItems = R"({"type":"items","items":[)" + repeated(validItem, megabyte) + R"({"name":"Last"}]})";
    struct Hostile
    {
        const char *name;
        QString reply;
    };
    const Hostile cases[] = {
        {"opening markers without an end", repeated("[PREVIEW]", megabyte)},
        {"opening markers and one closing marker", repeated("[PREVIEW]", megabyte) + "[/PREVIEW]"},
        {"nested both ways", repeated("[PREVIEW][REVIEW]", megabyte) + repeated("[/REVIEW][/PREVIEW]", 1000)},
        {"many small blocks", repeated("a[PREVIEW]{}[/PREVIEW][REVIEW]x[/REVIEW]", megabyte)},
        {"deeply nested JSON", "[PREVIEW]" + repeated("[", megabyte) + "[/PREVIEW]"},
        {"deeply nested objects", "[PREVIEW]" + repeated(R"({"a":)", megabyte) + "[/PREVIEW]"},
        {"a huge valid preview", "[PREVIEW]" + manyItems + "[/PREVIEW]"},
        {"random code units", randomText},
        {"random code units in a block", "[REVIEW]" + randomText + "[/REVIEW]"},
        {"markers broken everywhere", repeated("[PREVIEW[/PREVIEW ]PREVIEW][/REVIEW", megabyte)},
    };
    for (const Hostile &c : cases) {
        const ParsedReply parsed = parseReplyBlocks(c.reply);
        // Parsing only takes text away, so the shown part cannot outgrow the reply.
        EXPECT_LE(parsed.shownText.size(), c.reply.size()) << c.name;
        EXPECT_EQ(parsed.shownText, parsed.shownText.trimmed()) << c.name;
        for (const QString &line : log.lines)
            EXPECT_LE(line.size(), 10000) << c.name << ": a log line carries at most a bounded part of the reply";
        // Emptied after each case, so a line that is too long is reported under the name of the
        // case that caused it.
        log.lines.clear();
    }
    const ParsedReply huge = parseReplyBlocks("[PREVIEW]" + manyItems + "[/PREVIEW]");
    ASSERT_TRUE(huge.preview);
    // The list is cut at the bound and the rest is only counted. An item has 55 characters, so
    // there are 1048576 / 55 = 19065 of them plus the last: kept and left out must add up to
    // 19066.
    EXPECT_EQ(huge.preview->items->size(), replybounds::previewItems);
    EXPECT_EQ(huge.preview->items->size() + huge.preview->itemsLeftOut, megabyte / validItem.size() + 1);
}

} // namespace
