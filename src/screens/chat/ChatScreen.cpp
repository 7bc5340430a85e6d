#include "screens/chat/ChatScreen.h"

#include "panel/controls/GlassScrollBar.h"
#include "panel/controls/SeeThroughScroll.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "screens/chat/ChatView.h"
#include "screens/chat/DefaultBehaviorButton.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/chatrender/EmphasisLabel.h"
#include "screens/chatrender/ListeningOverlay.h"
#include "screens/chatrender/TopicBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr int padding = 16;

} // namespace

ChatScreen::ChatScreen(ChatView &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_back(new SymbolButton(QStringLiteral("chevron.left"), 13, QFont::DemiBold))
    , m_topic(new TopicBox)
    , m_welcomeScroll(new QScrollArea)
    , m_welcome(new QWidget)
    , m_welcomeText(new EmphasisLabel(theme::font(14), theme::white(0.92)))
    , m_list(new ChatListView)
    , m_listening(new ListeningOverlay(this))
    , m_shimmer(new AnimatedValue(nullptr))
{
    // Bound to no widget: each frame repaints the buttons alone, not the whole
    // screen and the panel's glass behind it.
    m_shimmer->setParent(this);
    setAccessibleName(QStringLiteral("Chat with Wenu"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setPadding(QMargins(10, 10, 10, 10));
    m_back->setColors(theme::white(), theme::white());
    m_back->setHoverScale(1.0);
    auto *title = new TextLabel(QStringLiteral("Chat with Wenu"), {16, QFont::DemiBold}, theme::white());
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->setContentsMargins(0, 0, 0, 20);
    header->addWidget(m_back);
    header->addWidget(title);
    header->addStretch();

    m_welcomeText->setText(boldMarkdownText(ChatView::welcomeText));
    auto *welcomeLayout = new QVBoxLayout(m_welcome);
    welcomeLayout->setContentsMargins(4, 0, 4, 0);
    welcomeLayout->setSpacing(16);
    welcomeLayout->addWidget(m_welcomeText);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 4, 0, 4);
    for (const DefaultBehavior &behavior : defaultBehaviors()) {
        auto *button = new DefaultBehaviorButton(behavior);
        connect(button, &QAbstractButton::clicked, this, [this, behavior] { m_chat.handleBehaviorTap(behavior); });
        buttons->addWidget(button);
        m_behaviors.append(button);
    }
    welcomeLayout->addLayout(buttons);
    welcomeLayout->addStretch();
    setSeeThroughContent(m_welcomeScroll, m_welcome);
    // On a short panel the welcome's buttons run on below its edge.
    useGlassScrollBar(m_welcomeScroll);

    m_list->setChatModel(&m_chat.model());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_topic);
    layout->addSpacing(16);
    layout->addWidget(m_welcomeScroll, 1);
    layout->addWidget(m_list, 1);
    m_listening->setCornerRadius(22);
    m_listening->hide();

    onClick(m_back, [this] { m_chat.closeChat(); });
    connect(m_list, &ChatListView::confirmRequested, this, [this](const QUuid &id) { m_chat.confirmPreview(id); });
    connect(&m_chat, &ChatView::changed, this, &ChatScreen::sync);
    connect(&m_chat, &ChatView::scrollToBottomRequested, this, [this] { m_list->scrollToEnd(true); });
    connect(m_shimmer, &AnimatedValue::valueChanged, this, [this](qreal phase) {
        for (DefaultBehaviorButton *button : std::as_const(m_behaviors))
            button->setShimmerPhase(phase);
    });
    sync();
}

void ChatScreen::setListening(bool listening)
{
    m_listening->setVisible(listening);
    if (listening)
        m_listening->raise();
}

void ChatScreen::sync()
{
    if (const std::optional<DynamicInsight> &insight = m_chat.activeInsight()) {
        m_topic->showInsight(*insight);
        m_topic->show();
    } else if (const std::optional<DefaultBehavior> &behavior = m_chat.activeBehavior()) {
        m_topic->showBehavior(behavior->topicTitle);
        m_topic->show();
    } else {
        m_topic->hide();
    }
    const bool empty = m_chat.showsBehaviors();
    m_welcomeScroll->setVisible(empty);
    m_list->setVisible(!empty);
    m_welcomeText->setVisible(m_chat.showsWelcomeText());
    for (DefaultBehaviorButton *button : std::as_const(m_behaviors))
        button->setEnabled(m_chat.behaviorsEnabled());
    syncShimmer();
}

bool ChatScreen::isShimmering() const
{
    return m_shimmer->isRunning();
}

void ChatScreen::syncShimmer()
{
    // Only the welcome buttons shimmer: a conversation on screen costs no frames.
    if (isVisible() && m_chat.showsBehaviors()) {
        if (!m_shimmer->isRunning())
            m_shimmer->loop(0, 1, theme::motion::chatShimmer);
    } else if (m_shimmer->isRunning() || m_shimmer->value() != 0) {
        m_shimmer->setValue(0);
    }
}

void ChatScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_listening->setGeometry(rect());
}

void ChatScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncShimmer();
}

void ChatScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncShimmer();
}

} // namespace wenu
