// Splitting assistant replies into their shown text and decoded blocks.

#include "screens/chatrender/ReplyBlocks.h"

#include "support/LogRecorder.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// The null project_id checks along the way that an optional field may be present but empty without
// costing the whole block.
const QString taskJson = QStringLiteral(
    R"({"type":"items","items":[{"name":"Buy milk","date":"2025-03-05","description":"Two litres","priority":"high",)"
    R"("expected_minutes":15,"project_id":null,"project_name":"No Project"}]})");
const QString reviewJson =
    QStringLiteral(R"({"encouragement":"Nice!","completed_tasks":[{"name":"Run","project":null}],"remaining_tasks":[],)"
                   R"("focus_hours":2,"session_count":1,"distraction_count":0,"projects":["Launch"]})");

// Adds no white space between marker and JSON, so cases that need line breaks there write the
// markers out themselves.
QString preview(const QString &json)
{
    return QStringLiteral("[PREVIEW]") + json + QStringLiteral("[/PREVIEW]");
}

QString review(const QString &json)
{
    return QStringLiteral("[REVIEW]") + json + QStringLiteral("[/REVIEW]");
}

struct SplitCase
{
    const char *name;
    QString reply;
    // The text expected after the blocks are gone and both ends are trimmed.
    QString shown;
    bool hasPreview;
    bool hasReview;
};

TEST(ReplyBlocks, SplitsTheShownTextFromTheBlocks)
{
    const QString multiLine = QStringLiteral("{\n  \"type\": \"note\",\n  \"item\": {\"name\": \"Idea\"}\n}");
    // Only the ends are trimmed: the spaces on both sides of a removed block stay, so "Before "
    // and " after" become "Before  after". Markers are matched by exact case and need a closing
    // partner behind them; otherwise they remain as ordinary text together with the JSON.
    const SplitCase cases[] = {
        {"only a preview block", preview(taskJson), "", true, false},
        {"text around a block", "Before " + preview(taskJson) + " after", "Before  after", true, false},
        {"block at the start", preview(taskJson) + "\nThe rest", "The rest", true, false},
        {"markers on lines of their own, JSON over lines",
         "Here you go:\n[PREVIEW]\n" + multiLine + "\n[/PREVIEW]\nAnything else?", "Here you go:\n\nAnything else?",
         true, false},
        {"lower-case markers", "  [preview]" + taskJson + "[/preview]", "[preview]" + taskJson + "[/preview]", false,
         false},
        {"mixed-case markers", "[Preview]" + taskJson + "[/Preview]", "[Preview]" + taskJson + "[/Preview]", false,
         false},
        {"opening marker without a closing one", "Look: [PREVIEW]" + taskJson, "Look: [PREVIEW]" + taskJson, false,
         false},
        {"closing marker before the opening one", "[/PREVIEW] x [PREVIEW]", "[/PREVIEW] x [PREVIEW]", false, false},
        {"two previews: both leave the text", "A" + preview(taskJson) + "B" + preview("{}") + "C", "ABC", true, false},
        {"a preview and a review", "Day:" + review(reviewJson) + "\n" + preview(taskJson), "Day:", true, true},
        {"a review alone", "Your day " + review(reviewJson), "Your day", false, true},
        {"the nearest closing marker ends the block", preview(taskJson) + "tail[/PREVIEW]", "tail[/PREVIEW]", true,
         false},
        {"no block", "  Just words.\n", "Just words.", false, false},
        {"empty reply", "", "", false, false},
    };
    for (const SplitCase &c : cases) {
        const ParsedReply parsed = parseReplyBlocks(c.reply);
        EXPECT_EQ(parsed.shownText, c.shown) << c.name;
        // Only the presence of a block is compared here; the fields inside are checked by the
        // decoding tests below.
        EXPECT_EQ(parsed.preview.has_value(), c.hasPreview) << c.name;
        EXPECT_EQ(parsed.review.has_value(), c.hasReview) << c.name;
    }
}

TEST(ReplyBlocks, OnlyTheFirstBlockOfAKindIsDecoded)
{
    // Valid on its own and of another type than the first block, so the type shows which of the
    // two was decoded.
    const QString second = QStringLiteral(R"({"type":"habit","item":{"name":"Gym"}})");
    const ParsedReply parsed = parseReplyBlocks(preview(taskJson) + preview(second));
    ASSERT_TRUE(parsed.preview);
    EXPECT_EQ(parsed.preview->type, "items");
    // A first block that fails leaves no preview, even when a later one would decode.
    EXPECT_FALSE(parseReplyBlocks(preview("{broken") + preview(second)).preview);
}

TEST(ReplyBlocks, DecodesEveryPreviewField)
{
    // Fills every key at once, with a list and a single item side by side, although real types may
    // use only some. The key "unknown" holds nested values to show that extra keys are skipped and
    // do not fail the block.
    const ParsedReply parsed = parseReplyBlocks(preview(QStringLiteral(
        R"({"type":"project","project_name":"Marathon","project_description":"Run it","timeline":"4 weeks",)"
        R"("milestone_name":"Base","milestone_duration":"2 weeks","unknown":[1,{"x":2}],)"
        R"("items":[{"name":"Plan","type":"task","date":"2025-01-02","description":"d","priority":"low",)"
        R"("target_per_week":3,"body":"b","title":"t","expected_minutes":30,"project_id":"p1","project_name":"M"}],)"
        R"("item":{"name":"Solo","date":null}})")));
    ASSERT_TRUE(parsed.preview);
    const PreviewData &data = *parsed.preview;
    EXPECT_EQ(data.projectName, "Marathon");
    EXPECT_EQ(data.projectDescription, "Run it");
    EXPECT_EQ(data.timeline, "4 weeks");
    EXPECT_EQ(data.milestoneName, "Base");
    EXPECT_EQ(data.milestoneDuration, "2 weeks");
    // The list is optional, so its presence is asserted before it is read, and its size before
    // front() is called.
    ASSERT_TRUE(data.items);
    ASSERT_EQ(data.items->size(), 1);
    // The values are given by position, so their order must follow the fields of PreviewItem; a
    // field added in the middle would shift the ones after it.
    const PreviewItem expected{"Plan", "task", "2025-01-02", "d", "low", 3, "b", "t", 30, "p1", "M"};
    EXPECT_EQ(data.items->front(), expected);
    // The id is the name followed directly by the date, "Plan" and "2025-01-02"; without a date
    // only the name is left, as for "Solo" below.
    EXPECT_EQ(data.items->front().id(), "Plan2025-01-02");
    ASSERT_TRUE(data.item);
    EXPECT_FALSE(data.item->date); // null is the same as missing
    EXPECT_EQ(data.item->id(), "Solo");
    // Encoding gives back the same keys, so it decodes to the same value.
    EXPECT_EQ(fromJson<PreviewData>(toJson(data), nullptr), data);
}

TEST(ReplyBlocks, DecodesAReview)
{
    const ParsedReply parsed = parseReplyBlocks(review(reviewJson));
    ASSERT_TRUE(parsed.review);
    // Also given by position. The null project of "Run" becomes an empty optional, and the whole
    // number 2 is read as the real 2.0.
    const ReviewData expected{
        "Nice!", {{"Run", std::nullopt}}, {}, 2.0, 1, 0, {"Launch"},
    };
    EXPECT_EQ(*parsed.review, expected);
    // Starts from the value built by hand, so it tests the encoder without leaning on the parsed
    // reply above.
    EXPECT_EQ(fromJson<ReviewData>(toJson(expected), nullptr), expected);
}

struct BadBlock
{
    const char *name;
    bool isReview;
    // Only what stands between the markers, because the log line is expected to quote just this
    // part.
    QString json;
};

TEST(ReplyBlocks, ABlockThatDoesNotDecodeIsDroppedWholeAndLogged)
{
    // One bad field costs the whole block: in "an item without a name" the sound item "A" is lost
    // along with the second one. Whole-number fields refuse text and fractions such as 1.5, and
    // also 1e30, which is whole but far too large for an integer.
    const BadBlock cases[] = {
        {"not JSON", false, "{\"type\": \"items\","},
        {"not an object", false, "[1, 2]"},
        {"type missing", false, R"({"items": []})"},
        {"type null", false, R"({"type": null})"},
        {"type a number", false, R"({"type": 3})"},
        {"an item without a name", false, R"({"type":"items","items":[{"name":"A"},{"date":"2025-01-01"}]})"},
        {"minutes as text", false, R"({"type":"items","items":[{"name":"A","expected_minutes":"30"}]})"},
        {"minutes as a fraction", false, R"({"type":"items","items":[{"name":"A","expected_minutes":1.5}]})"},
        {"a weekly target too large", false, R"({"type":"habit","item":{"name":"A","target_per_week":1e30}})"},
        {"items not a list", false, R"({"type":"items","items":{"name":"A"}})"},
        {"item not an object", false, R"({"type":"note","item":"A"})"},
        {"review without projects", true,
         R"({"encouragement":"","completed_tasks":[],"remaining_tasks":[],)"
         R"("focus_hours":1,"session_count":1,"distraction_count":0})"},
        {"review with a project that is no text", true,
         R"({"encouragement":"","completed_tasks":[],"remaining_tasks":[],"focus_hours":1,)"
         R"("session_count":1,"distraction_count":0,"projects":["A",2]})"},
        {"review task without a name", true,
         R"({"encouragement":"","completed_tasks":[{"project":"P"}],"remaining_tasks":[],)"
         R"("focus_hours":1,"session_count":1,"distraction_count":0,"projects":[]})"},
        {"review count as a fraction", true,
         R"({"encouragement":"","completed_tasks":[],"remaining_tasks":[],"focus_hours":1,)"
         R"("session_count":1.5,"distraction_count":0,"projects":[]})"},
    };
    for (const BadBlock &c : cases) {
        // A new recorder for each case, so the count of exactly one line below belongs to this
        // block alone.
        LogRecorder log;
        const QString reply = c.isReview ? review(c.json) : preview(c.json);
        const ParsedReply parsed = parseReplyBlocks("Intro " + reply + " outro");
        // Both kinds are checked, so a bad review may not turn up as a preview or the other way
        // round.
        EXPECT_FALSE(parsed.preview) << c.name;
        EXPECT_FALSE(parsed.review) << c.name;
        // A block that fails still leaves the text, so the user does not get to see raw JSON. The
        // two spaces are those that stood around it.
        EXPECT_EQ(parsed.shownText, "Intro  outro") << c.name;
        // Has to be an ASSERT, since front() on an empty list would be undefined behaviour.
        ASSERT_EQ(log.lines.size(), 1) << c.name;
        // These inputs are short and free of control characters, so the line is expected to carry
        // the JSON unchanged.
        EXPECT_EQ(log.lines.front(),
                  QStringLiteral("⚠️ Failed to parse %1 JSON: ").arg(c.isReview ? "review" : "preview") + c.json)
            << c.name;
    }
}

TEST(ReplyBlocks, TheLogLineCannotBeSplitByTheServer)
{
    // The comma before the closing brace makes the JSON invalid, which is what gets it logged. It
    // holds a real line break, which could fake a second log entry, and U+202E, which reverses the
    // direction in which the following text is displayed.
    LogRecorder log;
    (void)parseReplyBlocks(preview("{\"type\":\n\"x\u202e\",}"));
    ASSERT_EQ(log.lines.size(), 1);
    // Looks only for the two characters, so the test leaves open whether they are dropped or
    // replaced.
    EXPECT_FALSE(log.lines.front().contains('\n'));
    EXPECT_FALSE(log.lines.front().contains(QChar(0x202e)));
}

TEST(ReplyBlocks, ARealNumberMayBeWholeButACountMayNotBeFractional)
{
    // What counts is the value and not the spelling: 2.0 is accepted as the count 2, while 1.5
    // drops the block in the cases above. The hours are a real number, so a plain 3 is fine there.
    const QString whole = QStringLiteral(
        R"({"encouragement":"","completed_tasks":[],"remaining_tasks":[],"focus_hours":3,"session_count":2.0,)"
        R"("distraction_count":0,"projects":[]})");
    const auto parsed = parseReplyBlocks(review(whole));
    ASSERT_TRUE(parsed.review);
    EXPECT_EQ(parsed.review->focusHours, 3.0);
    EXPECT_EQ(parsed.review->sessionCount, 2);
}

TEST(ReplyBlocks, ThePreviewOnlyReaderLeavesReviewBlocksInTheText)
{
    // The review stands first, so a reader that wrongly handled it would change the start of the
    // text. The space before the preview ends up last once that block is gone, and trimming takes
    // it away.
    const QString reply = "Day " + review(reviewJson) + " " + preview(taskJson);
    const ParsedReply parsed = parsePreviewReply(reply);
    EXPECT_TRUE(parsed.preview);
    // No value and no removal go together: the review is still in the shown text, markers
    // included, as the next check confirms.
    EXPECT_FALSE(parsed.review);
    EXPECT_EQ(parsed.shownText, "Day " + review(reviewJson));
}

} // namespace
