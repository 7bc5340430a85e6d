/*
 * Shows a row of buttons whose labels and visibility are derived from the chat, the panel column
 * and the session state. Clicks are forwarded to those objects and change nothing here directly;
 * their change signals lead back to refresh, which recomputes the whole row. The view is held by
 * reference, so it must outlive the footer's use of it.
 */
#include "panel/placeholders/PlaceholderFooter.h"

#include "panel/placeholders/GlassButton.h"
#include "panel/ports/PanelState.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/PanelColumn.h"

#include <QHBoxLayout>

namespace wenu::panel {

PlaceholderFooter::PlaceholderFooter(ContentView &view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_chat(new GlassButton(QString(), this))
    , m_keyboard(new GlassButton(QStringLiteral("Type"), this))
    , m_session(new GlassButton(QString(), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 14);
    row->setSpacing(8);
    // The chat and session buttons share the spare width equally, while the keyboard button keeps
    // its hinted width.
    row->addWidget(m_chat, 1);
    row->addWidget(m_keyboard);
    row->addWidget(m_session, 1);
    // One button has several roles, chosen at click time from the current state: it sends when the
    // chat is shown in text mode, and otherwise passes the tap to the chat.
    connect(m_chat, &QAbstractButton::clicked, this, [this] {
        ChatWiring &chat = m_view.chat();
        // Typing sends like the Return key: by a trailing line feed.
        if (m_view.showingChat() && chat.inputMode() == ChatInputMode::text)
            chat.setTextInput(chat.textInput() + QLatin1Char('\n'));
        else
            chat.chatButtonTapped();
    });
    connect(m_keyboard, &QAbstractButton::clicked, this, [this] {
        ChatWiring &chat = m_view.chat();
        // Uses the same voice test as the label in refresh, so the button names the mode a click
        // switches to.
        if (chat.inputMode() == ChatInputMode::voice)
            chat.switchToTyping();
        else
            chat.switchToVoice();
    });
    connect(m_session, &QAbstractButton::clicked, this, [this] { m_view.panel().startWorkSessionTapped(); });
    connect(&view.chat(), &ChatWiring::changed, this, &PlaceholderFooter::refresh);
    connect(&view, &ContentView::showingChatChanged, this, &PlaceholderFooter::refresh);
    connect(&view.panel(), &PanelColumn::changed, this, &PlaceholderFooter::refresh);
    connect(&view.state(), &PanelState::isWorkSessionActiveChanged, this, &PlaceholderFooter::refresh);
    // The signals report later changes only; this call fills the two buttons created with empty
    // text.
    refresh();
}

void PlaceholderFooter::refresh()
{
    const ChatWiring &chat = m_view.chat();
    const bool chatShown = m_view.showingChat();
    if (!chatShown)
        m_chat->setText(QStringLiteral("Chat"));
    else if (chat.inputMode() == ChatInputMode::text)
        m_chat->setText(QStringLiteral("Send"));
    else
        m_chat->setText(chat.chatIsListening() ? QStringLiteral("Listening...") : QStringLiteral("Speak"));
    // Follows listening alone, so the button stays accented even when the chat is hidden and it
    // reads "Chat".
    m_chat->setProminent(chat.chatIsListening());
    m_keyboard->setVisible(chatShown);
    m_keyboard->setText(chat.inputMode() == ChatInputMode::voice ? QStringLiteral("Type") : QStringLiteral("Voice"));
    // Takes turns with the keyboard button: exactly one of the two is meant to show, depending on
    // whether the chat is shown.
    m_session->setVisible(!chatShown);
    // Starting is tested first, so "Starting..." wins if a session is also reported active.
    if (m_view.panel().isStartingWorkSession())
        m_session->setText(QStringLiteral("Starting..."));
    else if (m_view.state().isWorkSessionActive())
        m_session->setText(QStringLiteral("Session Active"));
    else
        m_session->setText(QStringLiteral("Start Work Session"));
}

} // namespace wenu::panel
