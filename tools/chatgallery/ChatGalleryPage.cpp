/*
 * Fills a page with sample conversations, buttons and a welcome text in five panel-wide columns.
 * The constructor fills one list model per conversation, conversation wraps a model in a view of
 * full height, and column puts the result in a captioned card. Most replies go through the same
 * parser as reply text, while overdue tasks and odd input are set on the messages by hand. What
 * needs final geometry is left to settle, which relies on the overlay and the hovered buttons the
 * constructor has recorded.
 */
#include "ChatGalleryPage.h"
#include "GalleryWindow.h"

#include "devstack/assistant/AssistantReplies.h"
#include "model/DynamicInsight.h"
#include "panel/controls/BlurCard.h"
#include "panel/theme/Theme.h"
#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/chatrender/ChatMessageDelegate.h"
#include "screens/chatrender/ConfirmButton.h"
#include "screens/chatrender/EmphasisLabel.h"
#include "screens/chatrender/ListeningOverlay.h"
#include "screens/chatrender/ReplyBlocks.h"
#include "screens/chatrender/TopicBox.h"
#include "screens/chatrender/Typewriter.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>

namespace wenu {

namespace replies = devstack::AssistantReplies;

namespace {

constexpr int panelWidth = theme::geometry::panelWidth;
// The side margin of a card, so content inside one is panelWidth less 32 wide. The views and the
// welcome text are fixed to that width.
constexpr int padding = 16;

// The role is left at its default, which stands for the user; assistant below sets its own.
ChatMessage user(const QString &text)
{
    ChatMessage message;
    message.text = text;
    return message;
}

// Takes the raw reply with its block markers, so cards come out of the parser. Callers that want
// data no reply text gives start from this message and set its fields afterwards.
ChatMessage assistant(const QString &replyText)
{
    ChatMessage message;
    message.role = ChatMessage::Role::assistant;
    applyReply(message, parseReplyBlocks(replyText));
    return message;
}

// Works on its own copy, so the message passed in keeps its state.
ChatMessage confirmed(ChatMessage message)
{
    message.isPreviewConfirmed = true;
    return message;
}

// Returned without a parent; the layout it is added to gives it one, and with that an owner.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(theme::font(11, QFont::Medium));
    label->setStyleSheet("color: rgba(255,255,255,0.55); background: transparent;");
    return label;
}

} // namespace

ChatGalleryPage::ChatGalleryPage(QWidget *parent)
    : QWidget(parent)
    , m_clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0), QTimeZone::utc()))
{
    // The same day as m_clock above. The sample plans are dated from it, so change both together.
    const QDate today(2025, 3, 5);
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(20);

    auto *tasks = new ChatListModel(m_clock, this);
    // The first plan is confirmed, the second is open but older, and the last is the newest, so
    // one column shows a preview in three situations.
    tasks->setMessages({
        user("Add a task to buy groceries"),
        confirmed(assistant(replies::previewText(replies::oneTaskPlan(today).currentPreview()))),
        user("confirm"),
        assistant(replies::moveOnText()),
        user("Plan my errands for today and tomorrow"),
        assistant(replies::previewText(replies::severalTasksPlan(today).currentPreview())),
        user("I want to start training for a marathon"),
        assistant(replies::previewText(replies::projectPlan(today).currentPreview())),
    });
    auto *behaviorTopic = new TopicBox;
    behaviorTopic->showBehavior("Creating Tasks");
    // AlignTop keeps a short column at its own height instead of centring it beside taller ones.
    columns->addWidget(column("Tasks and a project", conversation(tasks, behaviorTopic)), 0, Qt::AlignTop);

    auto *others = new ChatListModel(m_clock, this);
    others->setMessages({
        user("Next milestone please"),
        assistant(replies::previewText(replies::milestonePlan(today).currentPreview())),
        user("Track going to the gym"),
        assistant(replies::previewText(replies::habitPlan().currentPreview())),
        user("Note my ideas for the offsite"),
        assistant(replies::previewText(replies::notePlan().currentPreview())),
    });
    columns->addWidget(column("Milestone, habit and note", conversation(others)), 0, Qt::AlignTop);

    auto *review = new ChatListModel(m_clock, this);
    ChatMessage overdue = assistant("Would you like to delete or reschedule these tasks?");
    // 1 March lies four days and 27 February six days before the page's date. "sometime" is no
    // date at all, and the single task further down has an empty one, so the rows also show how
    // such values look.
    overdue.overdueTasksData = OverdueTasksData{{
        {"1", "Pay the electricity bill before the late fee applies next week", "2025-03-01"},
        {"2", "Water the plants", "2025-02-27"},
        {"3", "Call the plumber", "sometime"},
    }};
    ChatMessage oneOverdue = assistant(QString());
    oneOverdue.overdueTasksData = OverdueTasksData{{{"4", "Renew passport", ""}}};
    review->setMessages({
        user("Help me review my day"),
        assistant(replies::reviewText(replies::dayReview())),
        overdue,
        oneOverdue,
    });
    DynamicInsight insight;
    insight.id = "overdue_tasks_warning";
    insight.title = "Overdue tasks";
    insight.observation = "You have 3 tasks that are past their due date.";
    insight.actionQuestion = "Want to reschedule or clear them out?";
    auto *insightTopic = new TopicBox;
    insightTopic->showInsight(insight);
    columns->addWidget(column("Day review and overdue tasks", conversation(review, insightTopic)), 0, Qt::AlignTop);

    // Input a person or a server may send: other scripts, emoji, long words.
    auto *odd = new ChatListModel(m_clock, this);
    PreviewData oddPreview;
    oddPreview.type = "items";
    // What the four odd items have in common: a date two days ahead, a priority in capitals, and
    // 125 minutes, which is 2 hours and 5 minutes.
    const auto oddItem = [](const QString &name, const QString &project) {
        PreviewItem item;
        item.name = name;
        item.date = "2025-03-07";
        item.priority = "HIGH";
        item.expected_minutes = 125;
        item.project_name = project;
        return item;
    };
    // Emoji joined from several code points, right-to-left text, accents with an overlong project
    // name, and a word with no space to wrap at.
    oddPreview.items = QList<PreviewItem>{
        oddItem("🏃‍♀️ Morning run with the team 🇩🇪👍🏽", "Health & Fitness"),
        oddItem("לקנות חלב ולחם בדרך הביתה", "בית"),
        oddItem("Café résumé naïve coöperation", "A project whose name is far too long for one pill"),
        oddItem("Supercalifragilisticexpialidocious-without-a-single-space-to-break-at-anywhere", "No Project"),
    };
    ChatMessage oddReply = assistant(QString());
    // Set after the parser has run, so this text reaches the message as written, asterisks
    // included.
    oddReply.text = "Added **four tasks** — مهام for the week 🎉";
    oddReply.previewData = oddPreview;
    ReviewData oddReview;
    oddReview.encouragement = QString();
    oddReview.completedTasks = {{"✅ Ship the release 🚀", std::nullopt}};
    // Just under an hour: 0.999 hours are 59.94 minutes, which round to 60, the edge between
    // showing minutes and showing a full hour.
    oddReview.focusHours = 0.999;
    oddReview.sessionCount = 12;
    oddReview.distractionCount = 107;
    oddReview.projects = {"Product Launch", "Marathon Training", "Garden", "Thesis"};
    ChatMessage reviewReply = assistant("An empty encouragement and many projects:");
    reviewReply.reviewData = oddReview;
    // The empty user message is on purpose: it shows what a bubble without text looks like.
    odd->setMessages({user("مرحبا، أضف مهمة لشراء الحليب"), oddReply, user(""), reviewReply});
    columns->addWidget(column("Odd input", conversation(odd)), 0, Qt::AlignTop);

    // Typing, waiting and listening.
    auto *live = new ChatListModel(m_clock, this);
    live->setMessages({user("What should I focus on?")});
    ChatMessage done = assistant("✓ Created 3 tasks for today. Good luck!");
    // Appended rather than set with the list, so that it is typed. It has 39 characters and gets
    // 60 ticks before the next message arrives.
    live->appendMessage(done);
    for (int i = 0; i < 60; ++i)
        m_clock.advance(Typewriter::tickInterval);
    live->appendMessage(user("And **tomorrow**?"));
    live->appendMessage(assistant("Tomorrow you could start with a **deep work block** before meetings, then "
                                  "keep the afternoon for errands."));
    // 70 ticks for a reply of 105 characters, asterisks included, leave it part way. Moving
    // m_clock further after this would type more of it.
    for (int i = 0; i < 70; ++i)
        m_clock.advance(Typewriter::tickInterval);
    live->setLiveTranscription("also remind me to call mom");
    live->setLoadingDotsShown(true);
    auto *listening = column("Typing, dictation and waiting", conversation(live));
    // A child of the column, so it is drawn over it and destroyed with it. Its size is set in
    // settle, because the column has no final size yet.
    m_overlay = new ListeningOverlay(listening);
    m_overlay->setCornerRadius(theme::radius::card);
    auto *indicatorColumn = new QVBoxLayout;
    indicatorColumn->setSpacing(20);
    indicatorColumn->addWidget(listening);

    // The four looks of the Confirm button.
    auto *buttons = new BlurCard;
    buttons->setFixedWidth(panelWidth);
    auto *buttonRows = new QVBoxLayout(buttons);
    buttonRows->setContentsMargins(padding, 14, padding, padding);
    buttonRows->setSpacing(8);
    // Two entries share the active state and differ in the label alone.
    const std::pair<const char *, ConfirmButtonState> states[] = {
        {"Active", ConfirmButtonState::active},
        {"Active, pointer over it", ConfirmButtonState::active},
        {"Disabled (an older preview)", ConfirmButtonState::disabled},
        {"Confirmed", ConfirmButtonState::confirmed},
    };
    for (const auto &[label, state] : states) {
        buttonRows->addWidget(caption(label));
        auto *button = new ConfirmButton;
        button->setState(state);
        button->setFixedHeight(button->sizeHint().height());
        buttonRows->addWidget(button);
        // The label decides which button gets the pointer, so a new wording without "pointer"
        // would lose the hovered look.
        if (QString::fromLatin1(label).contains(QLatin1String("pointer")))
            m_hovered.append(button);
    }
    indicatorColumn->addWidget(buttons);

    // The empty chat's welcome, with its emphasis.
    auto *welcome = new EmphasisLabel(theme::font(14), theme::white(0.92));
    welcome->setFixedWidth(panelWidth - 2 * padding);
    welcome->setText(boldMarkdownText(
        QStringLiteral("**What's on your mind?** Want to plan your day? You can also use the default actions below.")));
    indicatorColumn->addWidget(column("Welcome text", welcome));
    indicatorColumn->addStretch();
    columns->addLayout(indicatorColumn);
    columns->addStretch();
}

// Wraps the content in a card and takes it over through the layout; the caller's layout then owns
// the card.
QWidget *ChatGalleryPage::column(const QString &title, QWidget *content)
{
    auto *card = new BlurCard;
    card->setFixedWidth(panelWidth);
    // Maximum lets the card grow no taller than its size hint, so spare page height does not
    // stretch it.
    card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(padding, 14, padding, padding);
    rows->setSpacing(12);
    rows->addWidget(caption(title));
    rows->addWidget(content);
    return card;
}

// The model must be filled before this call: the height is measured once here and does not follow
// rows added later. The optional widget goes above the list and is owned by the holder.
QWidget *ChatGalleryPage::conversation(ChatListModel *model, QWidget *above)
{
    auto *holder = new QWidget;
    auto *rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    if (above)
        rows->addWidget(above);
    auto *view = new ChatListView;
    view->setChatModel(model);
    view->setFixedWidth(panelWidth - 2 * padding);
    // The delegate needs the width before the rows are measured, since wrapped text is taller in a
    // narrower row.
    view->messageDelegate()->setWidth(view->width());
    // Tall enough for the whole conversation: the gallery does not scroll.
    int height = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        height += view->sizeHintForRow(row);
    // The sum of the row heights; a model without rows gives 0.
    view->setFixedHeight(height);
    rows->addWidget(view);
    return holder;
}

void ChatGalleryPage::settle()
{
    // The tint covers its whole column, as it covers the chat.
    m_overlay->setGeometry(m_overlay->parentWidget()->rect());
    // Puts the overlay above its siblings in the column, which would otherwise cover it.
    m_overlay->raise();
    for (QWidget *widget : std::as_const(m_hovered)) {
        // No real pointer is involved: the button is told directly that one entered at 4, 4.
        // sendEvent returns after delivery, so an event on the stack is enough.
        QEnterEvent event(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(widget, &event);
    }
}

void ChatGalleryPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Child widgets are painted after their parent, so the wallpaper ends up beneath the cards.
    paintWallpaper(painter, rect());
}

} // namespace wenu
