/*
 * Runs a chat with an assistant through three phases: ready, listening while speech is taken in,
 * and waiting while a reply is due. Typed and spoken text both end in sendToAssistant(), whose
 * reply either counts as a created task, leaves a preview for confirmPreview(), or returns the
 * chat to ready, with listening resumed after speech. m_messages and the list model hold the same
 * messages, so changes go through appendMessage() and syncMessage(). Coroutines that continue
 * after a wait first check that the chat still exists.
 */
#include "screens/onboarding/FirstTaskChat.h"

#include "panel/ports/DictationSource.h"
#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ReplyBlocks.h"
#include "screens/onboarding/OnboardingAssistant.h"
#include "state/DesktopOnboardingCoordinator.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

QString FirstTaskChat::greeting()
{
    return QStringLiteral("Hi! I'm Wenu. Tell me what tasks you need to get done today, and I'll create them for you.");
}

QString FirstTaskChat::failureNotice()
{
    return QStringLiteral("Sorry, something went wrong. Please try again.");
}

QString FirstTaskChat::requestPrefix()
{
    return QStringLiteral("I want to create the following task(s): ");
}

FirstTaskChat::FirstTaskChat(DesktopOnboardingCoordinator &coordinator, std::unique_ptr<OnboardingAssistant> assistant,
                             std::unique_ptr<panel::DictationSource> dictation, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_assistant(std::move(assistant))
    , m_dictation(std::move(dictation))
    , m_clock(clock)
    , m_model(new ChatListModel(clock, this))
{
    connect(m_dictation.get(), &panel::DictationSource::recognizedTextChanged, this, [this] {
        if (m_phase == ChatPhase::listening)
            m_heard = m_dictation->recognizedText();
    });
    // The progress holds voiceInputSkipped, on which the subtitle and the bottom area depend.
    connect(&coordinator, &DesktopOnboardingCoordinator::progressChanged, this, &FirstTaskChat::changed);
}

FirstTaskChat::~FirstTaskChat()
{
    if (m_mirror)
        m_mirror->cancel();
}

bool FirstTaskChat::hasUnconfirmedPreview() const
{
    return std::any_of(m_messages.cbegin(), m_messages.cend(),
                       [](const ChatMessage &message) { return message.previewData && !message.isPreviewConfirmed; });
}

bool FirstTaskChat::voiceInputSkipped() const
{
    return m_coordinator.progress().voiceInputSkipped;
}

FirstTaskChat::BottomArea FirstTaskChat::bottomArea() const
{
    // The order matters: a created task brings Continue even if an older preview is still
    // unconfirmed. Without one, an open preview hides both kinds of input until it is confirmed.
    if (m_taskCreated)
        return BottomArea::continueButton;
    if (hasUnconfirmedPreview())
        return BottomArea::none;
    return voiceInputSkipped() ? BottomArea::textInput : BottomArea::speakButton;
}

QString FirstTaskChat::subtitle() const
{
    return voiceInputSkipped()
        ? QStringLiteral("Type what you need to get done today, and Wenu will create tasks for you.")
        : QStringLiteral("Tap the button to speak, then tap again to send. Tell Wenu what you need to get done today.");
}

QString FirstTaskChat::speakLabel() const
{
    switch (m_phase) {
    case ChatPhase::listening: return QStringLiteral("Listening...");
    case ChatPhase::waiting: return QStringLiteral("Thinking...");
    case ChatPhase::ready: break;
    }
    return QStringLiteral("Speak");
}

void FirstTaskChat::setTextInput(const QString &text)
{
    if (text == m_textInput)
        return;
    m_textInput = text;
    Q_EMIT changed();
}

bool FirstTaskChat::canSendText() const
{
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    const bool hasText = std::any_of(m_textInput.cbegin(), m_textInput.cend(), [&](QChar c) { return !isBlank(c); });
    return hasText && m_phase != ChatPhase::waiting;
}

QCoro::Task<> FirstTaskChat::appear()
{
    const QPointer<FirstTaskChat> self(this);
    co_await sleepFor(greetingDelay, m_clock);
    if (!self)
        co_return;
    ChatMessage hello;
    hello.role = ChatMessage::Role::assistant;
    hello.text = greeting();
    appendMessage(hello);
    m_assistant->startConversation();
}

void FirstTaskChat::disappear()
{
    m_dictation->stopListening();
}

void FirstTaskChat::setPhase(ChatPhase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    m_model->setLoadingDotsShown(phase == ChatPhase::waiting);
    // Every way out of listening ends the mirror timer and clears the live text here, so callers
    // need not do it.
    if (phase != ChatPhase::listening) {
        if (m_mirror)
            m_mirror->cancel();
        m_mirror.reset();
        m_model->setLiveTranscription(QString());
    }
    Q_EMIT changed();
}

void FirstTaskChat::appendMessage(ChatMessage message)
{
    m_messages.append(message);
    m_model->appendMessage(message);
    Q_EMIT messageAppended();
    Q_EMIT changed();
}

void FirstTaskChat::setTaskCreated()
{
    m_taskCreated = true;
    Q_EMIT changed();
}

void FirstTaskChat::sendTextMessage()
{
    // A second request while one is awaited would get two answers for one task.
    if (m_phase == ChatPhase::waiting)
        return;
    const QString text = m_textInput.trimmed();
    if (text.isEmpty())
        return;
    ChatMessage mine;
    mine.text = text;
    appendMessage(mine);
    // Needs no signal of its own: the phase is not waiting yet, so the next call is sure to emit
    // changed().
    m_textInput.clear();
    setPhase(ChatPhase::waiting);
    sendToAssistant(text, Source::typed);
}

void FirstTaskChat::toggleListening()
{
    switch (m_phase) {
    case ChatPhase::ready: startVoiceInput(); break;
    case ChatPhase::listening: stopVoiceInputAndSend(); break;
    case ChatPhase::waiting: break;
    }
}

void FirstTaskChat::startVoiceInput()
{
    m_transcript.clear();
    m_heard.clear();
    // The phase must be listening before the recogniser starts, because text signalled in any
    // other phase is ignored.
    setPhase(ChatPhase::listening);
    m_dictation->startListening();
    mirrorTranscript();
    // Recognised text reaches m_heard at once but the screen only on a tick, so a burst of partial
    // results within 100 ms costs one update.
    m_mirror = m_clock.repeating(transcriptInterval, this, [this] { mirrorTranscript(); });
}

void FirstTaskChat::mirrorTranscript()
{
    if (m_phase != ChatPhase::listening || m_transcript == m_heard)
        return;
    m_transcript = m_heard;
    m_model->setLiveTranscription(m_transcript);
    Q_EMIT changed();
}

void FirstTaskChat::stopVoiceInputAndSend()
{
    // The phase is still listening here, so text the recogniser signals while stopping is still
    // taken in.
    m_dictation->stopListening();
    // m_transcript can lag up to one tick behind; sending it could lose the last words.
    const QString text = m_heard.trimmed();
    m_transcript.clear();
    m_heard.clear();
    if (text.isEmpty()) {
        setPhase(ChatPhase::ready);
        return;
    }
    ChatMessage mine;
    mine.text = text;
    appendMessage(mine);
    setPhase(ChatPhase::waiting);
    sendToAssistant(text, Source::spoken);
}

QCoro::Task<> FirstTaskChat::sendToAssistant(QString text, Source source)
{
    const QPointer<FirstTaskChat> self(this);
    const std::optional<QString> reply = co_await m_assistant->sendMessage(requestPrefix() + text);
    if (!self)
        co_return;
    if (!reply) {
        ChatMessage notice;
        notice.role = ChatMessage::Role::assistant;
        notice.text = failureNotice();
        appendMessage(notice);
        setPhase(ChatPhase::ready);
        co_return;
    }
    const ParsedReply parsed = co_await parsePreviewReplyAway(*reply);
    // Parsing was a second wait, so the chat may have gone since the first check.
    if (!self)
        co_return;
    // Only a reply that reports the action done counts; "abandoned" is no "done".
    const bool done = reportsCompletedAction(parsed.shownText);
    const bool hasPreview = parsed.preview.has_value();
    ChatMessage answer;
    answer.role = ChatMessage::Role::assistant;
    answer.text = parsed.shownText;
    // Wording that reports success does not count while a preview is attached; that task is
    // created only by confirming it.
    answer.isComplete = done && !hasPreview;
    answer.previewData = parsed.preview;
    appendMessage(answer);
    if (done && !hasPreview)
        setTaskCreated();
    setPhase(ChatPhase::ready);
    // Speech continues hands-free: a reply that neither finishes nor brings a preview, such as a
    // question, reopens listening after 500 ms. A typed message never does, nor does a failed
    // request.
    if (source == Source::spoken) {
        if (hasPreview)
            m_dictation->stopListening();
        else if (!done)
            m_clock.singleShot(resumeDelay, this, [this] { resumeListeningAfterReply(); });
    }
}

void FirstTaskChat::resumeListeningAfterReply()
{
    // Checked again because the user may have typed or pressed Speak during the delay.
    if (!m_taskCreated && !hasUnconfirmedPreview() && m_phase == ChatPhase::ready)
        startVoiceInput();
}

// The pointer leads into m_messages and may dangle after the next append. Callers finish with it
// before appending, and keep the id, not the pointer, across a wait.
ChatMessage *FirstTaskChat::findMessage(const QUuid &id)
{
    for (ChatMessage &message : m_messages) {
        if (message.id == id)
            return &message;
    }
    return nullptr;
}

void FirstTaskChat::syncMessage(const ChatMessage &message)
{
    (void)m_model->updateMessage(message);
    Q_EMIT changed();
}

void FirstTaskChat::confirmPreview(const QUuid &messageId)
{
    ChatMessage *message = findMessage(messageId);
    if (!message || !message->previewData || message->isPreviewConfirmed || m_phase == ChatPhase::waiting)
        return;
    // Set before sending, so a second press on the same card is turned away by the test above.
    message->isPreviewConfirmed = true;
    syncMessage(*message);
    setPhase(ChatPhase::waiting);
    sendConfirmation(messageId);
}

// The id is taken by value because a reference could dangle once the coroutine suspends.
QCoro::Task<> FirstTaskChat::sendConfirmation(QUuid messageId)
{
    const QPointer<FirstTaskChat> self(this);
    const std::optional<QString> reply = co_await m_assistant->sendMessage(QStringLiteral("confirm"));
    if (!self)
        co_return;
    if (!reply) {
        // Nothing was created: the card offers Confirm again and the chat says so.
        if (ChatMessage *message = findMessage(messageId)) {
            message->isPreviewConfirmed = false;
            syncMessage(*message);
        }
        ChatMessage notice;
        notice.role = ChatMessage::Role::assistant;
        notice.text = failureNotice();
        appendMessage(notice);
        setPhase(ChatPhase::ready);
        co_return;
    }
    ChatMessage answer;
    answer.role = ChatMessage::Role::assistant;
    answer.text = *reply;
    // The wording decides only this message's mark. Any answer to a confirmation counts as a
    // created task, whatever it says.
    answer.isComplete = reportsCompletedAction(*reply);
    appendMessage(answer);
    // Comes before ready, so that bottomArea() goes straight to Continue and no input control
    // shows in between.
    setTaskCreated();
    setPhase(ChatPhase::ready);
}

QCoro::Task<> FirstTaskChat::continueOnboarding()
{
    // m_taskCreated is not tested here; bottomArea() offers Continue only once it is set.
    co_await m_coordinator.completeStep(DesktopOnboardingStep::firstTask, false);
}

} // namespace wenu
