// Hostile replies: blocks far larger than a person can confirm are cut to what
// a card shows, and the card says how much it left out.

#include "screens/chatrender/ReplyBounds.h"
#include "screens/chatrender/CardText.h"
#include "screens/chatrender/DayReviewCard.h"
#include "screens/chatrender/PreviewCard.h"
#include "screens/chatrender/ReplyBlocks.h"

#include "support/AwaitTask.h"

#include <gtest/gtest.h>

using namespace wenu;
namespace bounds = wenu::replybounds;

namespace {

// count tasks the way the hostile server sent them: about 30 bytes each.
QString tasksPreview(qsizetype count, const QString &type = QStringLiteral("items"))
{
    // The type goes in before the items are appended, so arg sees only the opening part of the
    // block and the item text is formatted on its own.
    QString json = QStringLiteral(R"([PREVIEW]{"type":"%1","project_name":"Big","items":[)").arg(type);
    json.reserve(count * 32);
    for (qsizetype i = 0; i < count; ++i) {
        // The comma goes before every item but the first, so a count of 0 or 1 still gives valid
        // JSON.
        if (i > 0)
            json += QLatin1Char(',');
        json += QStringLiteral(R"({"name":"Task %1","priority":"high"})").arg(i);
    }
    return json + QStringLiteral("]}[/PREVIEW]");
}

// Builds a JSON array, either of task objects or of plain strings. names(2, "Done", true) gives
// [{"name":"Done 0"},{"name":"Done 1"}], and a count of 0 gives [].
QString names(qsizetype count, const QString &prefix, bool asTasks)
{
    QStringList all;
    all.reserve(count);
    // The prefix is filled in before the number, so it must not hold a place marker such as %1
    // itself, or the number would land there.
    for (qsizetype i = 0; i < count; ++i)
        all << (asTasks ? QStringLiteral(R"({"name":"%1 %2"})").arg(prefix).arg(i)
                        : QStringLiteral(R"("%1 %2")").arg(prefix).arg(i));
    return QLatin1Char('[') + all.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString reviewOf(qsizetype completed, qsizetype remaining, qsizetype projects)
{
    // Both task lists are sent as objects and the projects as plain strings. The three lists go
    // into one arg call, which replaces the markers in a single pass and does not look for markers
    // inside the inserted lists.
    return QStringLiteral(R"([REVIEW]{"encouragement":"Well done","completed_tasks":%1,"remaining_tasks":%2,)"
                          R"("focus_hours":1.5,"session_count":2,"distraction_count":1,"projects":%3}[/REVIEW])")
        .arg(names(completed, QStringLiteral("Done"), true), names(remaining, QStringLiteral("Left"), true),
             names(projects, QStringLiteral("Project"), false));
}

TEST(ReplyBounds, APreviewKeepsWhatACardShowsAndCountsTheRest)
{
    struct Case
    {
        qsizetype sent;
        qsizetype kept;
        qint64 leftOut;
    };
    // Besides the very large counts, the rows one above the bound and exactly at it catch a cut
    // that is off by one: the first must report 1 left out, the second 0.
    const Case cases[] = {
        {100000, bounds::previewItems, 100000 - bounds::previewItems},
        {10000, bounds::previewItems, 10000 - bounds::previewItems},
        {bounds::previewItems + 1, bounds::previewItems, 1},
        {bounds::previewItems, bounds::previewItems, 0},
        {3, 3, 0},
    };
    for (const Case &c : cases) {
        const QString reply = tasksPreview(c.sent);
        // Only the largest case is weighed. An item takes 34 characters plus its digits and a
        // comma, so 100,000 of them come to nearly 4 million bytes.
        if (c.sent == 100000)
            ASSERT_GT(reply.toUtf8().size(), 3'000'000) << "the size the hostile server sent, under the reply cap";
        const ParsedReply parsed = parseReplyBlocks(reply);
        // The asserts stop the test before an empty preview is dereferenced or first() and last()
        // are called on an empty list.
        ASSERT_TRUE(parsed.preview) << c.sent;
        ASSERT_EQ(parsed.preview->items->size(), c.kept) << c.sent;
        EXPECT_EQ(parsed.preview->itemsLeftOut, c.leftOut) << c.sent;
        EXPECT_EQ(parsed.preview->items->first().name, QStringLiteral("Task 0")) << "the first ones sent are kept";
        // Names count from 0, so the last one kept is one below the number kept: 3 sent and 3 kept
        // ends at Task 2.
        EXPECT_EQ(parsed.preview->items->last().name, QStringLiteral("Task %1").arg(c.kept - 1));
    }
}

TEST(ReplyBounds, ADayReviewKeepsBoundedListsAndCountsTheRest)
{
    // Each list is sent over its own bound. The 70 remaining tasks need reviewTasks to be no more
    // than 70; raise that number along with the bound.
    const ParsedReply parsed = parseReplyBlocks(reviewOf(100000, 70, 1000));
    ASSERT_TRUE(parsed.review);
    EXPECT_EQ(parsed.review->completedTasks.size(), bounds::reviewTasks);
    EXPECT_EQ(parsed.review->completedTasksLeftOut, 100000 - bounds::reviewTasks);
    EXPECT_EQ(parsed.review->remainingTasks.size(), bounds::reviewTasks);
    EXPECT_EQ(parsed.review->remainingTasksLeftOut, 70 - bounds::reviewTasks);
    EXPECT_EQ(parsed.review->projects.size(), bounds::reviewProjects);
    EXPECT_EQ(parsed.review->projectsLeftOut, 1000 - bounds::reviewProjects);

    const ParsedReply small = parseReplyBlocks(reviewOf(2, 0, 1));
    ASSERT_TRUE(small.review);
    // One sum covers the three counts: it is 0 when nothing was left out of any list, as long as
    // no count is negative.
    EXPECT_EQ(small.review->completedTasksLeftOut + small.review->remainingTasksLeftOut + small.review->projectsLeftOut,
              0);
}

TEST(ReplyBounds, LongTextsEndInAnEllipsisWithinTheirBound)
{
    const QString huge(100000, QLatin1Char('x'));
    // An emoji (a surrogate pair) straddling the cut stays whole or goes whole.
    const QString emojiAtTheCut = QString(bounds::nameLength - 2, QLatin1Char('y')) + QStringLiteral("😀😀");
    // The same huge text fills every field marked %2, while %3 gives the second item the name with
    // the emoji at the cut.
    const QString reply = QStringLiteral(R"([PREVIEW]{"type":"%1","project_description":"%2","timeline":"%2",)"
                                         R"("items":[{"name":"%2","description":"%2","body":"%2","date":"%2"},)"
                                         R"({"name":"%3"}]}[/PREVIEW])")
                              .arg(huge, huge, emojiAtTheCut);
    const ParsedReply parsed = parseReplyBlocks(reply);
    ASSERT_TRUE(parsed.preview);
    const PreviewData &preview = *parsed.preview;
    const PreviewItem &first = preview.items->at(0);
    // Pairs each text with the bound for its kind: labels for type, timeline and date, names for
    // the item name, and the longer text bound for descriptions and body.
    const std::pair<QString, qsizetype> texts[] = {
        {preview.type, bounds::labelLength},      {*preview.projectDescription, bounds::textLength},
        {*preview.timeline, bounds::labelLength}, {first.name, bounds::nameLength},
        {*first.description, bounds::textLength}, {*first.body, bounds::textLength},
        {*first.date, bounds::labelLength},
    };
    for (const auto &[text, limit] : texts) {
        // The ellipsis counts towards the bound, so a cut text is limit - 1 characters of the
        // original plus the ellipsis.
        EXPECT_EQ(text.size(), limit);
        EXPECT_TRUE(text.endsWith(QChar(0x2026)));
    }
    const QString &cut = preview.items->at(1).name;
    EXPECT_LE(cut.size(), bounds::nameLength);
    // Keeping nameLength - 1 units would take half of the first emoji. The cut steps back to the
    // last y instead, so the result is one unit shorter than the bound.
    EXPECT_EQ(cut, QString(bounds::nameLength - 2, QLatin1Char('y')) + QChar(0x2026));
    // A text exactly as long as its limit is returned whole, with no ellipsis.
    EXPECT_EQ(bounds::cut(QStringLiteral("short"), 5), QStringLiteral("short"));

    const ParsedReply review = parseReplyBlocks(
        QStringLiteral(R"([REVIEW]{"encouragement":"%1","completed_tasks":[{"name":"%1","project":"%1"}],)"
                       R"("remaining_tasks":[],"focus_hours":1,"session_count":1,"distraction_count":0,)"
                       R"("projects":["%1"]}[/REVIEW])")
            .arg(huge));
    ASSERT_TRUE(review.review);
    EXPECT_EQ(review.review->encouragement.size(), bounds::textLength);
    EXPECT_EQ(review.review->completedTasks.first().name.size(), bounds::nameLength);
    // A task's project and the entries of the project list are names too, so they share the bound
    // of the task name.
    EXPECT_EQ(review.review->completedTasks.first().project->size(), bounds::nameLength);
    EXPECT_EQ(review.review->projects.first().size(), bounds::nameLength);
}

TEST(ReplyBounds, CardsSayWhatWasLeftOut)
{
    EXPECT_EQ(cardtext::leftOutLine(99900), QStringLiteral("…and 99,900 more were not shown"));

    const ParsedReply tasks = parseReplyBlocks(tasksPreview(100000));
    const QStringList taskTexts = layOutPreviewCard(*tasks.preview, PreviewCardStyle::full, 288).card.texts();
    // 100,000 sent less the 50 kept leaves 99,950, and the line must stand on the card once, not
    // once per item.
    EXPECT_EQ(taskTexts.count(QStringLiteral("…and 99,950 more were not shown")), 1);
    // Task 49 is the fiftieth and last task shown, as the names start at 0.
    EXPECT_EQ(taskTexts.count(QStringLiteral("Task 49")), 1);
    EXPECT_EQ(taskTexts.count(QStringLiteral("Task 50")), 0);

    // A project counts every task it was sent with.
    const ParsedReply project = parseReplyBlocks(tasksPreview(100000, QStringLiteral("project")));
    const QStringList projectTexts = layOutPreviewCard(*project.preview, PreviewCardStyle::full, 288).card.texts();
    // The 50 kept and the 99,950 left out add up to the full count. This label has no thousands
    // separator, unlike the line below.
    EXPECT_TRUE(projectTexts.contains(QStringLiteral("100000 Tasks")));
    EXPECT_TRUE(projectTexts.contains(QStringLiteral("…and 99,950 more were not shown")));

    // The parsed reply is a temporary that lives until the end of this statement, long enough to
    // lay out the card and take its texts.
    const QStringList reviewTexts =
        layOutDayReviewCard(*parseReplyBlocks(reviewOf(100000, 3, 1000)).review, 288).texts();
    EXPECT_TRUE(reviewTexts.contains(QStringLiteral("(100000)")));
    // The heading counts all 100,000 completed tasks, and 99,995 more means five are listed by
    // name.
    EXPECT_TRUE(reviewTexts.contains(QStringLiteral("+ 99995 more")));
    // Of 1000 projects 20 are kept, Project 0 to Project 19, so Project 20 is the first that must
    // be missing.
    EXPECT_TRUE(reviewTexts.contains(QStringLiteral("…and 980 more were not shown")));
    EXPECT_FALSE(reviewTexts.contains(QStringLiteral("Project 20")));
}

TEST(ReplyBounds, AwayParsingGivesTheSameAsParsingHere)
{
    // Plain text, a preview and a review in one reply, with the preview and the project list over
    // their bounds, so the comparison covers cut results too.
    const QString reply = QStringLiteral("Here is the plan. ") + tasksPreview(10000) + reviewOf(60, 1, 30);
    const ParsedReply here = parseReplyBlocks(reply);
    EXPECT_EQ(awaitTask(parseReplyBlocksAway(reply)).preview, here.preview);
    EXPECT_EQ(awaitTask(parseReplyBlocksAway(reply)).review, here.review);
    EXPECT_EQ(awaitTask(parsePreviewReplyAway(reply)).preview, parsePreviewReply(reply).preview);
    EXPECT_EQ(awaitTask(parsePreviewReplyAway(reply)).shownText, parsePreviewReply(reply).shownText);
}

} // namespace
