/*
 * Typed text, preview confirmations, behaviour taps without a local prompt and most insights go
 * through startSend to sendMessage, which appends the user's message and a typing placeholder,
 * waits for the service and writes the answer into that placeholder. The phase is waiting
 * meanwhile, which holds back typed text, confirmations and taps until it is ready again.
 * Questions asked without the service go through appendLocalPrompt instead. resetChat ends a
 * conversation by raising m_conversation, which code resuming after a wait compares with its own
 * copy. A reply that reports a completed action arms a timer that leads to closeChat.
 */
#include "screens/chat/ChatView.h"

#include "assistant/AgentService.h"
#include "assistant/ChatService.h"
#include "base/Log.h"
#include "screens/chat/OverdueTasks.h"
#include "screens/chatrender/ReplyBlocks.h"

#include <QPointer>

namespace wenu {

namespace {

void call(const std::function<void()> &fn)
{
    if (fn)
        fn();
}

QString trimmed(const QString &text)
{
    return text.trimmed();
}

} // namespace

ChatView::ChatView(ChatService &service, Host host, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_host(std::move(host))
    , m_clock(clock)
    , m_model(clock)
{
    connect(&m_model, &ChatListModel::typingComplete, this, &ChatView::handleTypingComplete);
    connect(&m_model, &ChatListModel::typingProgress, this, &ChatView::scrollToBottomRequested);
    // Whatever replaces the conversation changes what the screen shows around it.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &ChatView::changed);
}

ChatView::~ChatView() = default;

bool ChatView::showsWelcomeText() const
{
    return m_showWelcome && showsBehaviors();
}

// An active insight hides the behaviours even before its first message is in the list.
bool ChatView::showsBehaviors() const
{
    return m_model.messages().isEmpty() && !m_activeInsight;
}

// The model's flags are set on each call, even for an unchanged phase; only a real transition
// emits the signals.
void ChatView::setPhase(ChatPhase phase)
{
    m_model.setLoadingDotsShown(phase == ChatPhase::waiting);
    m_model.setPreviewsConfirmable(phase == ChatPhase::ready);
    if (std::exchange(m_phase, phase) == phase)
        return;
    Q_EMIT changed();
    Q_EMIT scrollToBottomRequested();
}

void ChatView::setVisible(bool visible)
{
    if (std::exchange(m_visible, visible) == visible)
        return;
    // Hiding ends the conversation, so showing the chat again starts from an empty list.
    if (!visible) {
        resetChat();
        return;
    }
    setPhase(ChatPhase::ready);
    if (m_model.messages().isEmpty())
        m_showWelcome = !m_activeInsight;
    Q_EMIT changed();
    startInsightConversation();
}

// While the chat is hidden the insight is only stored; setVisible(true) opens its conversation
// later.
void ChatView::setActiveInsight(const std::optional<DynamicInsight> &insight)
{
    if (m_activeInsight == insight)
        return;
    m_activeInsight = insight;
    Q_EMIT changed();
    if (m_visible)
        startInsightConversation();
}

void ChatView::textInputChanged(const QString &text)
{
    if (!m_visible || !text.endsWith(QLatin1Char('\n')))
        return;
    const QString message = trimmed(text);
    if (message.isEmpty() || m_phase == ChatPhase::waiting)
        return;
    // The footer is cleared before the send. If the host reports the cleared text back here, it
    // has no trailing line break and is ignored.
    if (m_host.setTextInput)
        m_host.setTextInput(QString());
    startSend(message, false, false);
}

void ChatView::setDictation(bool listening, const QString &text)
{
    m_model.setLiveTranscription(listening ? text : QString());
    if (listening && !text.isEmpty())
        Q_EMIT scrollToBottomRequested();
}

void ChatView::startSend(const QString &text, bool shortClose, bool hidden)
{
    // The lambda captures nothing because its closure is gone once this statement ends, while the
    // coroutine may still be suspended. Its arguments live on in the coroutine frame, and the task
    // is dropped, so nobody waits for the result.
    [](QPointer<ChatView> self, QString text, bool shortClose, bool hidden) -> QCoro::Task<> {
        if (self)
            co_await self->sendMessage(text, shortClose, hidden);
    }(this, text, shortClose, hidden);
}

// Takes the text by value, since a reference could dangle once the coroutine suspends. After each
// co_await the view may be destroyed or the conversation reset, so self is checked before any
// member is touched.
QCoro::Task<> ChatView::sendMessage(QString text, bool shortClose, bool hidden)
{
    const QPointer<ChatView> self(this);
    QString toSend = text;
    // The prefix goes to the service only; the bubble shows the text as typed. Clearing the flag
    // keeps later messages of the conversation free of it.
    if (m_isFirstMessageAfterBehavior && m_activeBehavior) {
        toSend = m_activeBehavior->contextPrefix + text;
        m_isFirstMessageAfterBehavior = false;
    }
    ChatMessage user;
    user.role = ChatMessage::Role::user;
    user.text = text;
    if (hidden) {
        // The model learns the hidden id before the message is appended, so the row is known as
        // hidden from the moment it arrives.
        m_insightInitialMessageId = user.id;
        m_model.setHiddenMessageId(user.id);
    }
    m_model.appendMessage(user);
    setPhase(ChatPhase::waiting);
    ChatMessage placeholder;
    placeholder.role = ChatMessage::Role::assistant;
    placeholder.isTyping = true;
    m_model.appendMessage(placeholder);
    Q_EMIT changed();

    // What this send answers to, fixed before the wait.
    const QUuid placeholderId = placeholder.id;
    const quint64 conversation = m_conversation;
    const std::optional<QString> insightId =
        m_activeInsight ? std::optional<QString>(m_activeInsight->id) : std::nullopt;

    const AssistantResult<std::optional<QString>> result = co_await m_service.sendMessage(toSend);
    if (!self)
        co_return;
    std::optional<ParsedReply> reply;
    // Parsing is a second wait, so it is skipped for a failed or outdated result and followed by
    // its own check of self. The comparison below then covers a reset during either wait.
    if (result && conversation == m_conversation) {
        reply = co_await parseReplyBlocksAway(result.value().value_or(QString()));
        if (!self)
            co_return;
    }
    if (conversation != m_conversation) {
        logLine(QStringLiteral("💬"), QStringLiteral("Dropped a reply of a conversation that has ended"));
        co_return;
    }
    // Null when the placeholder is no longer in the list. The phase must still return to ready
    // then, or input would stay blocked.
    const ChatMessage *waiting = m_model.message(placeholderId);
    if (!result) {
        if (waiting) {
            ChatMessage failed = *waiting;
            failed.text = QStringLiteral("Error: ") + result.error().localizedDescription();
            failed.isTyping = false;
            m_model.updateMessage(failed);
        }
        setPhase(ChatPhase::ready);
        Q_EMIT changed();
        co_return;
    }

    if (waiting) {
        ChatMessage answered = *waiting;
        // reply holds a value here: a failed result and a changed conversation have both returned
        // above.
        applyReply(answered, *reply);
        m_model.updateMessage(answered);
        if (reply->preview)
            m_pendingPreviewId = placeholderId;
    }
    setPhase(ChatPhase::ready);
    Q_EMIT changed();
    if (!reportsCompletedAction(reply->shownText))
        co_return;
    call(m_host.onRefreshTasks);
    // Uses the id copied before the wait, as the active insight may have changed since.
    if (insightId && m_host.onInsightCompleted)
        m_host.onInsightCompleted(*insightId);
    // The timer is kept so that resetChat can cancel it; otherwise it could close a conversation
    // started in the meantime.
    m_closeTimer = m_clock.singleShot(shortClose ? shortCloseDelay : closeDelay, this, [this] { closeChat(); });
}

void ChatView::confirmPreview(const QUuid &messageId)
{
    const ChatMessage *message = m_model.message(messageId);
    if (!message || !message->previewData || m_phase != ChatPhase::ready)
        return;
    call(m_host.onStopInput);
    ChatMessage confirmed = *message;
    confirmed.isPreviewConfirmed = true;
    m_model.updateMessage(confirmed);
    m_pendingPreviewId.reset();
    // The coroutine runs at once up to its first wait, so the phase is already waiting when this
    // returns and a second tap on the preview is turned away above.
    startSend(QStringLiteral("confirm"), false, false);
}

// Puts the service, the model and the per-conversation flags back to their starting state.
// m_activeInsight stays, and with m_hasStartedInsightChat cleared, the next showing can open its
// conversation again.
void ChatView::resetChat()
{
    // Raised first, so that a reply still on its way counts as outdated whatever the calls below
    // set off.
    ++m_conversation;
    if (m_closeTimer) {
        m_closeTimer->cancel();
        m_closeTimer.reset();
    }
    m_service.setConversationHistory({});
    m_service.setCurrentAgent(AgentType::resolver);
    m_service.setCurrentFlowContext(std::nullopt);
    m_service.setCurrentConversationId(std::nullopt);
    m_model.setMessages({});
    m_model.setHiddenMessageId(std::nullopt);
    m_model.setLiveTranscription(QString());
    m_showWelcome = !m_activeInsight;
    setPhase(ChatPhase::ready);
    call(m_host.resetInput);
    m_pendingPreviewId.reset();
    m_insightInitialMessageId.reset();
    m_activeBehavior.reset();
    m_hasStartedInsightChat = false;
    m_isFirstMessageAfterBehavior = false;
    Q_EMIT changed();
}

// Hides first and reports the close after the slide-out: with closeDelay, onClose comes 2000 + 250
// = 2250 after the reply was handled. resetChat cancels only m_closeTimer, not the timer started
// here.
void ChatView::closeChat()
{
    call(m_host.hide);
    m_clock.singleShot(closeAnimation, this, [this] { call(m_host.onClose); });
}

void ChatView::handleTypingComplete(const QUuid &id)
{
    Q_EMIT scrollToBottomRequested();
    const ChatMessage *message = m_model.message(id);
    // An older message that finishes typing after a newer assistant message was added is not
    // reported to the host.
    if (!message || lastAssistantId() != id)
        return;
    if (m_host.onResponseDisplayed)
        m_host.onResponseDisplayed(message->isComplete);
}

std::optional<QUuid> ChatView::lastAssistantId() const
{
    const QList<ChatMessage> all = m_model.messages();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->role == ChatMessage::Role::assistant)
            return it->id;
    }
    return std::nullopt;
}

// Shows an assistant message without asking the service. The phase is left alone, so the user can
// answer straight away.
void ChatView::appendLocalPrompt(ChatMessage message)
{
    message.role = ChatMessage::Role::assistant;
    m_model.appendMessage(message);
    Q_EMIT changed();
    // Dictation restarts only while this conversation still shows.
    m_clock.singleShot(promptShownDelay, this, [this, conversation = m_conversation] {
        if (conversation == m_conversation && m_host.onResponseDisplayed)
            m_host.onResponseDisplayed(false);
    });
}

void ChatView::handleBehaviorTap(const DefaultBehavior &behavior)
{
    if (m_phase != ChatPhase::ready)
        return;
    m_showWelcome = false;
    m_activeBehavior = behavior;
    m_service.startConversation(AgentService::agentForBehavior(behavior.id),
                                AgentService::flowContextForBehavior(behavior.id, behavior.contextPrefix));
    // Without a local prompt the prefix is itself the message. The first-message flag is not set
    // on this path, as it would put the prefix in front of itself.
    if (behavior.localPrompt.isEmpty()) {
        Q_EMIT changed();
        startSend(behavior.contextPrefix, false, false);
        return;
    }
    ChatMessage prompt;
    prompt.text = behavior.localPrompt;
    m_isFirstMessageAfterBehavior = true;
    appendLocalPrompt(prompt);
}

// Called both when the chat is shown and when an insight is set, in either order; the flag lets it
// run once until the next reset.
void ChatView::startInsightConversation()
{
    if (!m_activeInsight || m_hasStartedInsightChat)
        return;
    const DynamicInsight insight = *m_activeInsight;
    m_hasStartedInsightChat = true;
    m_showWelcome = false;
    logLine(QStringLiteral("💡"), QStringLiteral("Starting insight conversation: ") + escapedForLog(insight.title));
    m_service.startConversation(AgentService::agentForTargetName(insight.action.targetAgent),
                                AgentService::flowContextForInsight(insight));
    // The overdue question is built from the insight's own task list, so nothing is sent until the
    // user responds.
    if (insight.id == overdueTasksInsightId) {
        const std::optional<QList<OverdueTask>> tasks = overdueTasksFromInsight(insight);
        if (!tasks) {
            Q_EMIT changed();
            return;
        }
        ChatMessage question;
        question.text = overdueQuestion;
        question.overdueTasksData = OverdueTasksData{*tasks};
        appendLocalPrompt(question);
        return;
    }
    Q_EMIT changed();
    // The system prompt is sent as a hidden message, and rescheduling uses the shorter close delay
    // once the reply reports completion.
    startSend(insight.systemPrompt, insight.action.type == QLatin1String("reschedule_tasks"), true);
}

} // namespace wenu
