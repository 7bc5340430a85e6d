// The conversation list: its rows, typing, the live Confirm button and layout.

#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/chatrender/ChatMessageDelegate.h"
#include "screens/chatrender/ConfirmButton.h"
#include "screens/chatrender/LoadingDotsView.h"
#include "screens/chatrender/ReplyBlocks.h"
#include "screens/chatrender/Typewriter.h"

#include "base/ManualClock.h"
#include "devstack/assistant/AssistantReplies.h"
#include "panel/theme/Animation.h"
#include "support/AwaitTask.h"

#include <QAccessibleActionInterface>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace wenu;
namespace replies = wenu::devstack::AssistantReplies;
using Kind = ChatListModel::RowKind;

namespace {

ChatMessage user(const QString &text)
{
    ChatMessage message;
    message.role = ChatMessage::Role::user;
    message.text = text;
    return message;
}

// Builds the assistant's message by parsing and applying the reply text, so a block in it ends up
// as preview or review data and not as visible text.
ChatMessage reply(const QString &replyText)
{
    ChatMessage message;
    message.role = ChatMessage::Role::assistant;
    applyReply(message, parseReplyBlocks(replyText));
    return message;
}

// Holds an empty conversation with a clock moved by hand. No view is attached, so the tests based
// on it directly check the model alone.
class ChatListTest : public ::testing::Test
{
protected:
    // The switch is global, so the destructor turns animations back on for tests that run later in
    // the same process.
    ChatListTest() { AnimatedValue::setAnimationsEnabled(false); }
    ~ChatListTest() override { AnimatedValue::setAnimationsEnabled(true); }

    // Lists the rows from top to bottom by kind, including the ones that hold no message.
    QList<Kind> kinds() const
    {
        QList<Kind> result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.rowKind(row));
        return result;
    }
    // Moves the clock one typing step at a time, so a typewriter gets its turn at each step and
    // not one large jump.
    void tick(int count)
    {
        for (int i = 0; i < count; ++i)
            clock.advance(Typewriter::tickInterval);
    }

    // Declared before the model, which is built with it and takes its typing steps from it.
    ManualClock clock{QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC)};
    ChatListModel model{clock};
};

TEST(ChatMessage, AReplyThatStartsWithACheckmarkReportsACompletedAction)
{
    // Only the plain checkmark at the very start counts. Spaces and tabs before it are skipped,
    // but a line break is not, and the heavy check is a different character.
    const std::pair<const char *, bool> cases[] = {
        {"✓ Created 3 tasks", true}, {"  \t✓ Done", true}, {"Done ✓", false},
        {"✔ Heavy check", false},    {"", false},          {"\n✓ after a line break", false},
    };
    for (const auto &[text, complete] : cases)
        EXPECT_EQ(reportsCompletedAction(QString::fromUtf8(text)), complete) << text;

    // Stands for the message shown while an answer is awaited. Applying the reply ends its typing
    // state, marks it complete because of the checkmark, and stores the preview. Cutting the block
    // out leaves blanks around the text, and these are trimmed, giving "✓ Done".
    ChatMessage placeholder;
    placeholder.role = ChatMessage::Role::assistant;
    placeholder.isTyping = true;
    applyReply(placeholder, parseReplyBlocks(" ✓ Done [PREVIEW]{\"type\":\"items\"}[/PREVIEW]"));
    EXPECT_FALSE(placeholder.isTyping);
    EXPECT_TRUE(placeholder.isComplete);
    EXPECT_EQ(placeholder.text, "✓ Done");
    EXPECT_TRUE(placeholder.previewData);
}

TEST_F(ChatListTest, RowsFollowTheConversationAndItsIndicators)
{
    // The spacer is there even without messages, so the row count is never zero and is not the
    // number of messages.
    EXPECT_EQ(kinds(), QList<Kind>{Kind::bottomSpacer});
    const ChatMessage prompt = user("hidden prompt");
    // The id is set before the message is appended, so the prompt never gets a row. It still
    // belongs to the conversation: rowOf() gives -1 while messages() counts two.
    model.setHiddenMessageId(prompt.id);
    model.appendMessage(prompt);
    model.appendMessage(user("hello"));
    model.setLoadingDotsShown(true);
    model.setLiveTranscription("buy mi");
    // The live transcription comes before the dots whatever order they were switched on in, and
    // the spacer stays last.
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::message, Kind::liveTranscription, Kind::loadingDots, Kind::bottomSpacer}));
    EXPECT_EQ(model.messageAt(0)->text, "hello");
    EXPECT_EQ(model.rowOf(prompt.id), -1);
    EXPECT_EQ(model.messages().size(), 2);

    // Lifting the hiding puts the prompt back at its own place, row 0, and not at the end.
    model.setHiddenMessageId(std::nullopt);
    EXPECT_EQ(model.messageAt(0)->text, "hidden prompt");
    // An empty transcription takes its row away.
    model.setLiveTranscription(QString());
    model.setLoadingDotsShown(false);
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::message, Kind::message, Kind::bottomSpacer}));
}

// A task's name of blanks is heard as the cards show it.
TEST_F(ChatListTest, ATaskNamedOnlyInBlanksIsHeardAsUntitled)
{
    ChatMessage message =
        reply("Here [PREVIEW]{\"type\":\"items\",\"items\":[{\"name\":\"  \"},{\"name\":\"Report\"}]}[/PREVIEW]");
    // The overdue tasks are attached by hand, so one message carries both cards and its spoken
    // text has to cover both.
    message.overdueTasksData = OverdueTasksData{{{"t1", " ", "2025-01-31"}}};
    model.appendMessage(message);
    // Reads what a screen reader is told for the row. The names in the preview are joined with
    // commas, and the overdue tasks come at the end.
    const QString heard = model.data(model.index(0, 0), Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(heard.contains(": Untitled, Report.")) << heard.toStdString();
    EXPECT_TRUE(heard.endsWith("Overdue Tasks: Untitled")) << heard.toStdString();
}

TEST_F(ChatListTest, OnlyTheLastPreviewCanBeConfirmed)
{
    // The rows become 0 request, 1 preview, 2 request, 3 preview and 4 plain reply. The plain
    // reply doesn't take the role away from row 3, because only a newer preview does.
    const QDate today(2025, 3, 5);
    model.appendMessage(user("a task"));
    model.appendMessage(reply(replies::previewText(replies::oneTaskPlan(today).currentPreview())));
    EXPECT_TRUE(model.isLatestPreview(1));
    model.appendMessage(user("two tasks"));
    model.appendMessage(reply(replies::previewText(replies::severalTasksPlan(today).currentPreview())));
    model.appendMessage(reply("No card here"));
    EXPECT_FALSE(model.isLatestPreview(1));
    EXPECT_TRUE(model.isLatestPreview(3));
    EXPECT_TRUE(model.isLatestPreview(4)) << "a message without a preview counts as latest";
}

TEST_F(ChatListTest, AReplyTypesOutAndReportsByItsId)
{
    // Both spies are attached before the first message, so no report can slip by.
    QSignalSpy progress(&model, &ChatListModel::typingProgress);
    QSignalSpy complete(&model, &ChatListModel::typingComplete);
    ChatMessage placeholder;
    placeholder.role = ChatMessage::Role::assistant;
    placeholder.isTyping = true;
    model.appendMessage(placeholder);
    // A message still waiting for its answer has no text to type, so it has no typewriter yet.
    EXPECT_EQ(model.typewriterAt(0), nullptr);

    // The copy keeps the placeholder's id, by which the model finds the row to update and which
    // the signals later report.
    ChatMessage answered = placeholder;
    answered.isTyping = false;
    answered.text = "Sure.";
    model.updateMessage(answered);
    // Six steps are enough for the five characters of "Sure." and for the report of completion.
    tick(6);
    ASSERT_EQ(complete.size(), 1);
    EXPECT_EQ(complete.front().front().toUuid(), placeholder.id);
    // Progress is reported less often than once a step: twice over these six.
    EXPECT_EQ(progress.size(), 2);

    // Marking it no longer typing (as the chat does on completion) types nothing again.
    model.updateMessage(answered);
    // Changing a flag without changing the text must not start the typing again either, so the
    // count of completions stays at one over ten more steps.
    answered.isComplete = true;
    model.updateMessage(answered);
    tick(10);
    EXPECT_EQ(complete.size(), 1);
    EXPECT_EQ(model.typewriterAt(0)->displayed(), u"Sure.");
}

TEST_F(ChatListTest, ARestoredConversationShowsWholeWithoutTyping)
{
    QSignalSpy complete(&model, &ChatListModel::typingComplete);
    // Setting the whole list at once shows each text in full, whereas an updated placeholder types
    // its answer out.
    model.setMessages({user("hi"), reply("Hello there")});
    EXPECT_EQ(model.typewriterAt(1)->displayed(), u"Hello there");
    EXPECT_FALSE(model.typewriterAt(1)->isTyping());
    // Twenty steps would be more than enough to type the eleven characters of "Hello there", so no
    // report means that no typing took place.
    tick(20);
    EXPECT_TRUE(complete.isEmpty());
}

// Adds a visible list to the model. Being a member of the derived class, the view is destroyed
// before the model and clock it uses.
class ChatListViewTest : public ChatListTest
{
protected:
    // The fixed width keeps line wrapping comparable between the tests. The view has to be shown,
    // because liveButton() looks for a button that is visible, and a child of a hidden widget
    // isn't.
    ChatListViewTest()
    {
        view.setChatModel(&model);
        view.resize(288, 600);
        view.show();
    }

    // Hidden buttons are passed over, so finding nothing means that no card offers a button now,
    // even if the widget still exists.
    ConfirmButton *liveButton() const
    {
        const auto buttons = view.viewport()->findChildren<ConfirmButton *>();
        for (ConfirmButton *button : buttons) {
            if (button->isVisible())
                return button;
        }
        return nullptr;
    }

    ChatListView view;
};

TEST_F(ChatListViewTest, TheLatestPreviewGetsALiveButton)
{
    const QDate today(2025, 3, 5);
    const ChatMessage first = reply(replies::previewText(replies::oneTaskPlan(today).currentPreview()));
    model.appendMessage(first);
    // The id of the message goes out with the signal, so a receiver can tell which card was
    // confirmed.
    QSignalSpy confirmed(&view, &ChatListView::confirmRequested);
    ConfirmButton *button = liveButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "Confirm");
    // The button is a widget of its own and is not painted with the row, so its place has to be
    // checked against the row's rectangle.
    EXPECT_TRUE(view.visualRect(model.index(0)).contains(button->geometry()));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed.front().front().toUuid(), first.id);

    // A newer preview takes the button; the older card only shows a disabled one.
    const ChatMessage second = reply(replies::previewText(replies::habitPlan().currentPreview()));
    model.appendMessage(second);
    // Looked up again because the earlier pointer says nothing about which card has the live
    // button now.
    button = liveButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(view.visualRect(model.index(1)).contains(button->geometry()));

    // Confirming goes through an update of the same message, found by its id, so the row stays and
    // only its button changes.
    ChatMessage done = second;
    done.isPreviewConfirmed = true;
    model.updateMessage(done);
    EXPECT_EQ(liveButton(), nullptr) << "a confirmed card takes no more presses";
}

TEST_F(ChatListViewTest, WhileAReplyIsAwaitedTheCardsButtonIsShownAndReadDisabled)
{
    const QDate today(2025, 3, 5);
    model.appendMessage(reply(replies::previewText(replies::oneTaskPlan(today).currentPreview())));
    QSignalSpy confirmed(&view, &ChatListView::confirmRequested);
    // While previews can't be confirmed, the button remains visible but takes no press. This
    // differs from a confirmed card, where the live button is gone.
    model.setPreviewsConfirmable(false);
    ConfirmButton *live = liveButton();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->state(), ConfirmButtonState::disabled);
    EXPECT_FALSE(live->isEnabled());
    // The first child is the message's row and its first child is the button. The pointer is kept
    // for the second half, so its state must follow the model without being fetched again.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(&view)->child(0)->child(0);
    EXPECT_TRUE(button->state().disabled);
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_TRUE(confirmed.isEmpty());

    // The same button comes back to life, and this time the click is delivered exactly once.
    model.setPreviewsConfirmable(true);
    EXPECT_EQ(live->state(), ConfirmButtonState::active);
    EXPECT_FALSE(button->state().disabled);
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(confirmed.size(), 1);
}

TEST_F(ChatListViewTest, ScreenReadersReachEveryRowAndPressTheCardsButton)
{
    const QDate today(2025, 3, 5);
    const ChatMessage first = reply(replies::previewText(replies::oneTaskPlan(today).currentPreview()));
    model.appendMessage(user("a task"));
    model.appendMessage(first);
    model.setLoadingDotsShown(true);
    QSignalSpy confirmed(&view, &ChatListView::confirmRequested);

    // The list answers with its own description of the rows. Rows are painted and are not widgets,
    // so a screen reader would otherwise find nothing to read there.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Conversation");
    // The model has a fourth row, the bottom spacer, which is left out because there is nothing to
    // say about it.
    ASSERT_EQ(list->childCount(), 3) << "the two messages and the typing dots";
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "You. a task");
    // A message without a card has no button, so it has no child either.
    EXPECT_EQ(list->child(0)->childCount(), 0);
    // The name strings together the speaker, the visible text and then the card's title with its
    // task.
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "Wenu. Here's what I came up with:. New Task: Buy groceries");
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), "Waiting for a reply");
    ASSERT_EQ(list->child(1)->childCount(), 1);
    QAccessibleInterface *button = list->child(1)->child(0);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "Confirm");
    EXPECT_FALSE(button->state().disabled);
    ConfirmButton *live = liveButton();
    ASSERT_NE(live, nullptr);
    // Accessible rectangles are in screen coordinates, so the widget's position is mapped before
    // comparing.
    EXPECT_EQ(button->rect(), QRect(live->mapToGlobal(QPoint(0, 0)), live->size())) << "where the button shows";
    // Pressing through the accessible action must raise the same signal, with the same id, as a
    // click on the button.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed.front().front().toUuid(), first.id);

    // Only the newest card's button takes a press; a confirmed one says so.
    const ChatMessage second = reply(replies::previewText(replies::habitPlan().currentPreview()));
    model.setLoadingDotsShown(false);
    model.appendMessage(second);
    // Both cards are asked and pressed in turn, the older one first, so a press that wrongly got
    // through would show up as an extra confirmation.
    const struct
    {
        const char *what;
        QUuid id;
        bool enabled;
    } cases[] = {
        {"an older card", first.id, false},
        {"the newest card", second.id, true},
    };
    for (const auto &shown : cases) {
        QAccessibleInterface *found = list->child(model.rowOf(shown.id))->child(0);
        ASSERT_TRUE(found) << shown.what;
        EXPECT_EQ(found->text(QAccessible::Name), "Confirm") << shown.what;
        EXPECT_EQ(!found->state().disabled, shown.enabled) << shown.what;
        // A disabled button offers no action at all, so a screen reader doesn't announce a press
        // that would do nothing.
        EXPECT_EQ(!found->actionInterface()->actionNames().isEmpty(), shown.enabled) << shown.what;
        found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // One confirmation came from the first press above and one from the loop, which had two
    // presses but only one enabled button.
    ASSERT_EQ(confirmed.size(), 2);
    EXPECT_EQ(confirmed.back().front().toUuid(), second.id);

    ChatMessage done = second;
    done.isPreviewConfirmed = true;
    model.updateMessage(done);
    // Fetched after the update. The button is still there to be read, under the name "Confirmed",
    // although the live widget has gone.
    QAccessibleInterface *newest = list->child(model.rowOf(second.id))->child(0);
    EXPECT_EQ(newest->text(QAccessible::Name), "Confirmed");
    EXPECT_TRUE(newest->state().disabled);
    newest->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(confirmed.size(), 2) << "a confirmed card takes no more presses";
}

TEST_F(ChatListViewTest, RowsStackWithoutOverlapAsATypedReplyGrows)
{
    // The growing reply stands between two fixed rows, so the rows below it have to move down as
    // it gets taller.
    model.appendMessage(user("Plan my week"));
    ChatMessage long_ = reply(QString("A reply that wraps over several lines of the list. ").repeated(8));
    model.appendMessage(long_);
    model.appendMessage(user("thanks"));
    model.setLoadingDotsShown(true);
    // Measured before any typing step, while the reply shows none of its lines yet.
    const int before = view.visualRect(model.index(1)).height();
    tick(400);
    // The growth may still be waiting as an event, so it is processed and the layout brought up to
    // date before any rectangle is read.
    QCoreApplication::processEvents();
    view.doItemsLayout();
    const int after = view.visualRect(model.index(1)).height();
    EXPECT_GT(after, before + 60);
    for (int row = 1; row < model.rowCount(); ++row) {
        // A QRect's bottom is its top plus its height minus 1. A row at 0 that is 40 high has its
        // bottom at 39, so the next must begin at 40. Equality rules out gaps as well as overlaps.
        EXPECT_EQ(view.visualRect(model.index(row)).top(), view.visualRect(model.index(row - 1)).bottom() + 1) << row;
    }
    auto *dots = view.viewport()->findChild<LoadingDotsView *>();
    ASSERT_NE(dots, nullptr);
    // Row 3 is the dots: the three messages take rows 0 to 2, and the spacer comes after them.
    EXPECT_TRUE(view.visualRect(model.index(3)).contains(dots->geometry()));
}

TEST_F(ChatListViewTest, AConversationTallerThanTheListShowsItsScrollBar)
{
    // Thirty list entries make the reply far taller than the 600 pixels of the view.
    QString listed = QStringLiteral("Here is what I found:");
    for (int item = 1; item <= 30; ++item)
        listed += QStringLiteral("\n- Item %1: call the supplier about the order").arg(item);
    const struct
    {
        const char *what;
        QList<ChatMessage> messages;
        bool scrolls;
    } cases[] = {
        {"a short exchange", {user("Hello"), reply("Hi! What would you like to do?")}, false},
        {"a long message and a reply listing many items",
         {user(QStringLiteral("A message of a few hundred characters, typed in one go. ").repeated(8)), reply(listed)},
         true},
    };
    for (const auto &conversation : cases) {
        SCOPED_TRACE(conversation.what);
        // Each case gets a model of its own. It lives only for one round of the loop, so the view
        // is given back the fixture's model before the round ends.
        ChatListModel shown(clock);
        view.setChatModel(&shown);
        for (const ChatMessage &message : conversation.messages)
            shown.appendMessage(message);
        // Counts by the longer reply with ten steps to spare, so typing is over in both cases and
        // heights no longer change.
        tick(int(listed.size()) + 10);
        drainEvents();
        view.doItemsLayout();

        const QScrollBar *bar = view.verticalScrollBar();
        EXPECT_EQ(bar->isVisible(), conversation.scrolls);
        // Each row lies beside the bar and is as high as its message wraps at that width.
        for (int row = 0; row < shown.rowCount(); ++row) {
            const QRect rect = view.visualRect(shown.index(row));
            // A QRect's right edge is its left plus its width minus 1, so a row that fills the
            // viewport ends at width - 1. Anything beyond that would lie under the bar.
            EXPECT_LE(rect.right(), view.viewport()->width() - 1) << row;
            // When the bar appears the viewport gets narrower and texts wrap onto more lines. A
            // row still measured at the old width would have a height other than the one the
            // delegate gives now.
            EXPECT_EQ(rect.height(), view.messageDelegate()->sizeHint({}, shown.index(row)).height()) << row;
        }
        // A screen reader, and the journeys' layout check, meet the bar inside the list.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&view);
        // The bar, when there is one, comes last among the children, after the rows. In the short
        // case this is an ordinary row, so the check below must fail for it.
        QAccessibleInterface *last = list->child(list->childCount() - 1);
        ASSERT_TRUE(last);
        // The last child holds the bar as its only child. Parent and index are compared as well,
        // because a screen reader moves in both directions and needs them to agree.
        const bool heard = last->childCount() == 1 && last->child(0)->role() == QAccessible::ScrollBar
            && last->parent() == list && list->indexOfChild(last) == list->childCount() - 1;
        EXPECT_EQ(heard, conversation.scrolls);
        view.setChatModel(&model);
    }
}

TEST_F(ChatListViewTest, EveryCardVariantPaints)
{
    const QDate today(2025, 3, 5);
    QList<ChatMessage> messages;
    // Together these replies cover the list of one and of several tasks, the project, the
    // milestone, the habit, the note, the day review and a plain text without a card.
    for (const QString &text : {replies::previewText(replies::oneTaskPlan(today).currentPreview()),
                                replies::previewText(replies::severalTasksPlan(today).currentPreview()),
                                replies::previewText(replies::projectPlan(today).currentPreview()),
                                replies::previewText(replies::milestonePlan(today).currentPreview()),
                                replies::previewText(replies::habitPlan().currentPreview()),
                                replies::previewText(replies::notePlan().currentPreview()),
                                replies::reviewText(replies::dayReview()), replies::moveOnText()}) {
        messages.append(user("ask"));
        messages.append(reply(text));
    }
    ChatMessage overdue = reply("Would you like to delete or reschedule these tasks?");
    // The overdue card has no reply text of its own here, so its data is set directly. "soon" is
    // not a date and checks that such a text is laid out too.
    overdue.overdueTasksData = OverdueTasksData{{{"1", "Pay the rent", "2025-03-01"}, {"2", "Water plants", "soon"}}};
    messages.append(overdue);
    model.setMessages(messages);
    view.scrollToEnd(false);
    // Grabbing makes the view paint itself into a picture, so the painting code runs for the rows
    // in sight.
    const QImage image = view.grab().toImage();
    EXPECT_FALSE(image.isNull());
    // The condition row + 1 stops before the last row, the spacer, which holds no message and is
    // not bound to this height.
    for (int row = 0; row + 1 < model.rowCount(); ++row)
        EXPECT_GT(view.visualRect(model.index(row)).height(), 16) << row;
}

} // namespace
