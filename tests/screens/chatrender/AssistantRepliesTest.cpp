// Every reply the devstack's assistant stand-in gives decodes as the cards need it.

#include "screens/chatrender/PreviewCard.h"
#include "screens/chatrender/ReplyBlocks.h"

#include "devstack/assistant/AssistantReplies.h"
#include "support/LogRecorder.h"

#include <gtest/gtest.h>

using namespace wenu;
namespace replies = wenu::devstack::AssistantReplies;

namespace {

// The plans are built from this date, which makes their dates predictable: the groceries task
// below falls on "2025-03-05".
const QDate today(2025, 3, 5);

// Turns the plan's preview into reply text and parses that text again, so a test covers both the
// writing and the reading of the block.
ParsedReply parsedPreview(const devstack::AssistantPlan &plan)
{
    return parseReplyBlocks(replies::previewText(plan.currentPreview()));
}

TEST(AssistantReplies, TaskPreviewsDecodeWithEveryField)
{
    const ParsedReply one = parsedPreview(replies::oneTaskPlan(today));
    // The shown text is what remains once the preview block has been taken out of the reply.
    EXPECT_EQ(one.shownText, "Here's what I came up with:");
    ASSERT_TRUE(one.preview);
    ASSERT_TRUE(one.preview->items);
    // The values are given by position, so they must follow the order in which PreviewItem
    // declares its fields. Comparing whole items also catches a field that should be absent but
    // decodes as empty text, since std::nullopt differs from "".
    const PreviewItem expected{"Buy groceries",
                               std::nullopt,
                               "2025-03-05",
                               "Pick up food for the week",
                               "medium",
                               std::nullopt,
                               std::nullopt,
                               std::nullopt,
                               45,
                               std::nullopt,
                               "No Project"};
    EXPECT_EQ(one.preview->items->front(), expected);
    // The title follows the number of items: one gives "New Task" here, and the three below give
    // "New Tasks".
    EXPECT_EQ(previewHeader(*one.preview, PreviewCardStyle::full).title, "New Task");

    const ParsedReply several = parsedPreview(replies::severalTasksPlan(today));
    ASSERT_TRUE(several.preview);
    EXPECT_EQ(several.preview->items->size(), 3);
    EXPECT_EQ(previewHeader(*several.preview, PreviewCardStyle::full).title, "New Tasks");
}

TEST(AssistantReplies, AProjectShowsItsBlockThenItsLaterMilestones)
{
    const devstack::AssistantPlan plan = replies::projectPlan(today);
    const ParsedReply first = parsedPreview(plan);
    ASSERT_TRUE(first.preview);
    // The project name is what gives this preview the project header. The later milestone's
    // preview gets the milestone header instead, with the milestone's own name as its title.
    EXPECT_EQ(first.preview->projectName, "Marathon Training");
    EXPECT_EQ(previewHeader(*first.preview, PreviewCardStyle::full).kind, PreviewHeader::Kind::project);

    const ParsedReply later = parsedPreview(replies::milestonePlan(today));
    ASSERT_TRUE(later.preview);
    const PreviewHeader header = previewHeader(*later.preview, PreviewCardStyle::full);
    EXPECT_EQ(header.kind, PreviewHeader::Kind::milestone);
    EXPECT_EQ(header.title, "Milestone 2: Go the Distance");
    EXPECT_EQ(later.preview->milestoneDuration, "2 weeks");
}

TEST(AssistantReplies, HabitAndNotePreviewsCarryOneItem)
{
    const ParsedReply habit = parsedPreview(replies::habitPlan());
    // Habits and notes arrive in the single item, not in the list of items. The && reads the item
    // only once the preview is known to exist.
    ASSERT_TRUE(habit.preview && habit.preview->item);
    EXPECT_EQ(habit.preview->item->target_per_week, 3);
    EXPECT_EQ(previewHeader(*habit.preview, PreviewCardStyle::full).title, "New Habit");

    const ParsedReply note = parsedPreview(replies::notePlan());
    ASSERT_TRUE(note.preview && note.preview->item);
    EXPECT_TRUE(note.preview->item->body->startsWith("Start with a short hike"));
    EXPECT_EQ(previewHeader(*note.preview, PreviewCardStyle::full).title, "New Note");
    // The onboarding's card knows only tasks.
    EXPECT_EQ(previewHeader(*note.preview, PreviewCardStyle::tasksOnly).title, "New Tasks");
}

TEST(AssistantReplies, TheDayReviewDecodes)
{
    // A review comes in its own kind of block and fills review, where the plans above fill
    // preview.
    const ParsedReply parsed = parseReplyBlocks(replies::reviewText(replies::dayReview()));
    EXPECT_EQ(parsed.shownText, "Here's your day:");
    ASSERT_TRUE(parsed.review);
    EXPECT_EQ(parsed.review->completedTasks.size(), 2);
    // A task's project is optional: the first completed task has none, while the last belongs to
    // "Product Launch", the one project listed for the day.
    EXPECT_FALSE(parsed.review->completedTasks.front().project);
    EXPECT_EQ(parsed.review->completedTasks.back().project, "Product Launch");
    EXPECT_EQ(parsed.review->focusHours, 2.5);
    EXPECT_EQ(parsed.review->projects, QStringList{"Product Launch"});
}

TEST(AssistantReplies, PlainRepliesPassThroughWithoutALogLine)
{
    // The recorder has to exist before the first parse, or a line logged by it would be missed.
    LogRecorder log;
    for (const QString &text : {replies::greetingText(), replies::unclearText(), replies::nothingToConfirmText(),
                                replies::moveOnText(), replies::dayReviewDoneText()}) {
        const ParsedReply parsed = parseReplyBlocks(text);
        // With no block to cut out, the text must come back exactly as it went in, with neither a
        // preview nor a review.
        EXPECT_EQ(parsed.shownText, text);
        EXPECT_FALSE(parsed.preview || parsed.review);
    }
    EXPECT_TRUE(log.lines.isEmpty());
}

} // namespace
