#include "screens/chat/ChatScreens.h"

#include "assistant/ChatService.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "screens/chat/ChatScreen.h"
#include "screens/chat/ChatView.h"
#include "screens/chat/InsightsDrawer.h"
#include "screens/chat/InsightsDrawerWidget.h"
#include "state/insights/InsightState.h"

#include <memory>
#include <utility>

namespace wenu {

using panel::ChatWiring;
using panel::DrawerSlot;

QWidget *buildChat(panel::ContentView &view, InsightState &insights, const QString &assistantUrl,
                   AccessTokenSource &tokens, QWidget *parent)
{
    ChatWiring &wiring = view.chat();
    const auto resetInput = [&wiring] {
        // Emptied first, so that stopping dictation sends nothing.
        wiring.setTextInput(QString());
        wiring.setInputMode(ChatInputMode::voice);
    };
    ChatView::Host host{
        [&view, resetInput] {
            resetInput();
            view.setShowingChat(false);
        },
        [&wiring] { wiring.onClose(); },
        [&wiring] { wiring.onRefreshTasks(); },
        [&wiring](const QString &id) { wiring.onInsightCompleted(id); },
        [&wiring](bool completedAction) { wiring.onResponseDisplayed(completedAction); },
        [&wiring] { wiring.onStopInput(); },
        [&wiring](const QString &text) { wiring.setTextInput(text); },
        resetInput,
    };
    auto *service = new ChatService(assistantUrl, tokens);
    auto *chat = new ChatView(*service, std::move(host), view.clock());
    auto *screen = new ChatScreen(*chat, parent);
    service->setParent(screen);
    chat->setParent(screen);

    chat->setActiveInsight(insights.activeInsight());
    QObject::connect(&insights, &InsightState::activeInsightChanged, chat,
                     [chat, &insights] { chat->setActiveInsight(insights.activeInsight()); });
    QObject::connect(&view, &panel::ContentView::showingChatChanged, chat,
                     [chat, &view] { chat->setVisible(view.showingChat()); });
    auto lastText = std::make_shared<QString>(wiring.textInput());
    QObject::connect(&wiring, &ChatWiring::changed, chat, [chat, screen, &wiring, lastText] {
        chat->setDictation(wiring.chatIsListening(), wiring.textInput());
        screen->setListening(wiring.chatIsListening());
        if (std::exchange(*lastText, wiring.textInput()) != wiring.textInput())
            chat->textInputChanged(wiring.textInput());
    });
    chat->setVisible(view.showingChat());
    return screen;
}

QWidget *buildInsightsDrawer(panel::ContentView &view, InsightState &insights, InsightsService &service,
                             QWidget *parent)
{
    panel::DrawerColumn &drawers = view.drawers();
    auto *drawer = new InsightsDrawer(service, insights, view.clock());
    auto *widget = new InsightsDrawerWidget(
        *drawer,
        [&view, &drawers] {
            drawers.closeDrawer(DrawerSlot::insights);
            view.updateDrawerVisibility();
        },
        parent);
    drawer->setParent(widget);
    const auto present = [drawer, &drawers] { drawer->setPresented(drawers.isShown(DrawerSlot::insights)); };
    QObject::connect(&drawers, &panel::DrawerColumn::drawersChanged, drawer, present);
    QObject::connect(widget, &InsightsDrawerWidget::heightChanged, &drawers,
                     [&drawers](int height) { drawers.setMeasuredHeight(panel::DrawerHeightKey::insights, height); });
    present();
    return widget;
}

} // namespace wenu
