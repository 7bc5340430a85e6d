/*
 * Lays a bar of controls along the bottom of its widget and keeps it in step with the view. Taps
 * and edits go from the bar to the chat wiring or the panel column. Changes there, in whether the
 * chat is showing or in the work-session state come back through refresh, which copies the whole
 * set of values into the bar. The view is held by reference and must outlive the footer.
 */
#include "app/ChatFooter.h"

#include "panel/controls/FooterActions.h"
#include "panel/ports/PanelState.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/PanelColumn.h"

namespace wenu {

namespace {

constexpr int sideInset = 16;
constexpr int bottomInset = 14;

} // namespace

ChatFooter::ChatFooter(panel::ContentView &view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    panel::ChatWiring &chat = view.chat();
    m_bar = new FooterActions(FooterActions::Actions{
                                  [&chat] { chat.chatButtonTapped(); },
                                  [&view] { view.panel().startWorkSessionTapped(); },
                                  [&chat] { chat.stopTranscription(); },
                                  [&chat] { return chat.startTranscription(); },
                              },
                              this);
    connect(m_bar, &FooterActions::inputModeEdited, &chat, &panel::ChatWiring::setInputMode);
    connect(m_bar, &FooterActions::textInputEdited, &chat, &panel::ChatWiring::setTextInput);
    connect(&chat, &panel::ChatWiring::changed, this, &ChatFooter::refresh);
    connect(&view, &panel::ContentView::showingChatChanged, this, &ChatFooter::refresh);
    connect(&view.panel(), &panel::PanelColumn::changed, this, &ChatFooter::refresh);
    connect(&view.state(), &panel::PanelState::isWorkSessionActiveChanged, this, &ChatFooter::refresh);
    // The signals tell only of later changes, so the bar gets its first values here.
    refresh();
}

void ChatFooter::refresh()
{
    const panel::ChatWiring &chat = m_view.chat();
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
    // A footer 400 wide gives a bar 368 wide starting at x 16, with 14 left free below it.
    const QRect bar(sideInset, height() - bottomInset - FooterActions::barHeight, width() - 2 * sideInset,
                    FooterActions::barHeight);
    m_bar->setGeometry(bar);
    // The room above the bar lets clicks through to what lies under it.
    setMask(QRegion(bar));
}

} // namespace wenu
