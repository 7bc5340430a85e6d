/*
 * Keeps a footer bar in step with the chat wiring, the panel column and the work session state.
 * Clicks and edits go from the bar to the wiring or the panel column, and the change signals of
 * the view and its parts come back to refresh, which copies the present state into the bar.
 */
#include "panel/frame/ChatFooter.h"

#include "panel/controls/FooterActions.h"
#include "panel/ports/PanelState.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/PanelColumn.h"

namespace wenu::panel {

namespace {

constexpr int sideInset = 16;
constexpr int bottomInset = 14;

} // namespace

ChatFooter::ChatFooter(ContentView &view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    // The callbacks below keep references to the view and its wiring, so both must live as long as
    // the bar can call them.
    ChatWiring &chat = view.chat();
    m_bar = new FooterActions(FooterActions::Actions{
                                  [&chat] { chat.chatButtonTapped(); },
                                  [&view] { view.panel().startWorkSessionTapped(); },
                                  [&chat] { chat.stopTranscription(); },
                                  [&chat] { return chat.startTranscription(); },
                              },
                              this);
    connect(m_bar, &FooterActions::inputModeEdited, &chat, &ChatWiring::setInputMode);
    connect(m_bar, &FooterActions::textInputEdited, &chat, &ChatWiring::setTextInput);
    connect(&chat, &ChatWiring::changed, this, &ChatFooter::refresh);
    connect(&view, &ContentView::showingChatChanged, this, &ChatFooter::refresh);
    connect(&view.panel(), &PanelColumn::changed, this, &ChatFooter::refresh);
    connect(&view.state(), &PanelState::isWorkSessionActiveChanged, this, &ChatFooter::refresh);
    // The signals report later changes only; this call gives the bar its starting state.
    refresh();
}

// Sets all six values whichever signal came, so no connection needs to know what changed.
void ChatFooter::refresh()
{
    const ChatWiring &chat = m_view.chat();
    m_bar->setChatActive(m_view.showingChat());
    m_bar->setListening(chat.chatIsListening());
    m_bar->setInputMode(chat.inputMode());
    m_bar->setTextInput(chat.textInput());
    m_bar->setStarting(m_view.panel().isStartingWorkSession());
    m_bar->setWorkSessionActive(m_view.state().isWorkSessionActive());
}

void ChatFooter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QRect bar(sideInset, height() - bottomInset - FooterActions::barHeight, width() - 2 * sideInset,
                    FooterActions::barHeight);
    m_bar->setGeometry(bar);
    // The room above the bar lets clicks through to what lies under it.
    setMask(QRegion(bar));
}

} // namespace wenu::panel
