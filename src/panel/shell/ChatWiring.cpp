/*
 * Carries spoken words from the recogniser into the chat's text input and sends them. Starting
 * asks for permission, then runs a repeating poll that copies the recognised text into
 * m_textInput. Stopping ends the poll first, then the recogniser, then appends a line feed to
 * whatever text is there, which is the signal to send. Paths that must drop the text instead
 * either empty m_textInput before stopping or do not go through stopTranscription().
 */
#include "panel/shell/ChatWiring.h"

#include "base/Log.h"
#include "panel/ports/DictationSource.h"
#include "panel/ports/InsightsFeed.h"
#include "panel/ports/OnboardingStatus.h"
#include "panel/ports/PanelState.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"

#include <QPointer>

namespace wenu::panel {

namespace {
const QString mic = QStringLiteral("🎤");
}

ChatWiring::ChatWiring(ContentView &view, DictationSource &dictation)
    : m_view(view)
    , m_dictation(dictation)
{
    // stopTranscription() and onStopInput() cancel the poll before they stop the recogniser. When
    // the stop was asked for, m_monitor is therefore null here and text already sent or cleared is
    // not overwritten.
    connect(&m_dictation, &DictationSource::isListeningChanged, this, [this] {
        if (!m_dictation.isListening()) {
            // Stopped by itself: keep its last words, which no poll has seen yet.
            if (m_monitor)
                copyRecognizedText();
            stopMonitor();
        }
        setChatIsListening(m_dictation.isListening());
    });
}

void ChatWiring::setInputMode(ChatInputMode mode)
{
    // std::exchange stores the new value and hands back the old one, so an unchanged mode emits
    // nothing and leaves dictation running.
    if (std::exchange(m_inputMode, mode) == mode)
        return;
    Q_EMIT changed();
    if (mode == ChatInputMode::text && m_dictation.isListening())
        stopTranscription();
}

void ChatWiring::setTextInput(const QString &text)
{
    if (std::exchange(m_textInput, text) != text)
        Q_EMIT changed();
}

void ChatWiring::setChatIsListening(bool listening)
{
    if (std::exchange(m_chatIsListening, listening) != listening)
        Q_EMIT changed();
}

// While the chat shows, the button toggles dictation; during a work session it does nothing;
// otherwise it opens the chat, waiting for open drawers to close first.
void ChatWiring::chatButtonTapped()
{
    logLine(mic,
            QStringLiteral("chatButtonTapped called, showingChat: ") + boolText(m_view.showingChat())
                + QStringLiteral(", isListening: ") + boolText(m_dictation.isListening()));
    if (m_view.showingChat()) {
        if (m_dictation.isListening()) {
            logLine(mic, QStringLiteral("Stopping transcription..."));
            stopTranscription();
        } else {
            logLine(mic, QStringLiteral("Starting transcription..."));
            startTranscription();
        }
        return;
    }
    if (m_view.state().isWorkSessionActive())
        return;
    DrawerColumn &drawers = m_view.drawers();
    if (drawers.isAnyDrawerOpen()) {
        drawers.closeDrawers();
        m_view.updateDrawerVisibility();
        m_view.clock().singleShot(theme::motion::afterDrawersClosed, this, [this] { openChat(); });
        return;
    }
    openChat();
}

// A mini panel grows to full first and the chat follows after a delay; in another mode the chat
// shows at once. Either way dictation starts one dictationStartDelay after the chat appears.
void ChatWiring::openChat()
{
    if (m_view.state().panelMode() == PanelMode::mini) {
        m_view.changePanelMode(PanelMode::full, theme::motion::modeChange);
        m_view.clock().singleShot(theme::motion::afterDrawersClosed, this, [this] {
            m_view.setShowingChat(true);
            startTranscriptionLater(QStringLiteral("Chat opened after expand, starting transcription..."));
        });
        return;
    }
    m_view.setShowingChat(true);
    startTranscriptionLater(QStringLiteral("Chat opened, starting transcription..."));
}

void ChatWiring::startTranscriptionLater(const QString &logMessage)
{
    m_view.clock().singleShot(theme::motion::dictationStartDelay, this, [this, logMessage] {
        logLine(mic, logMessage);
        startTranscription();
    });
}

QCoro::Task<> ChatWiring::startTranscription()
{
    // This object may be deleted while the permission request is pending, so members are touched
    // again only if the guarded pointer is still set.
    QPointer<ChatWiring> self(this);
    logLine(mic, QStringLiteral("startTranscription() called"));
    logLine(mic, QStringLiteral("Requesting permissions..."));
    const bool allowed = co_await m_dictation.requestPermissions();
    if (!self)
        co_return;
    logLine(mic, QStringLiteral("Permissions authorized: ") + boolText(allowed));
    if (!allowed) {
        logLine(QStringLiteral("⚠️"), QStringLiteral("Speech recognition permissions not granted"));
        co_return;
    }
    logLine(mic, QStringLiteral("Calling speechRecognizer.startListening()..."));
    m_dictation.startListening();
    setChatIsListening(m_dictation.isListening());
    logLine(mic,
            QStringLiteral("chatIsListening set to ") + boolText(m_chatIsListening)
                + QStringLiteral(", speechRecognizer.isListening: ") + boolText(m_dictation.isListening()));
    // A second start must not replace m_monitor while the earlier poll is still running, so the
    // old one is cancelled before a new one begins.
    stopMonitor();
    if (m_dictation.isListening())
        startMonitor();
}

void ChatWiring::startMonitor()
{
    logLine(mic, QStringLiteral("Starting transcription monitoring loop..."));
    m_monitor = m_view.clock().repeating(theme::motion::dictationPoll, this, [this] {
        if (!m_dictation.isListening()) {
            stopMonitor();
            return;
        }
        copyRecognizedText();
    });
}

void ChatWiring::stopMonitor()
{
    if (!m_monitor)
        return;
    m_monitor->cancel();
    m_monitor.reset();
    logLine(mic, QStringLiteral("Transcription monitoring loop ended"));
}

// An empty result is skipped, so a poll that runs before the first word leaves the current input
// in place.
void ChatWiring::copyRecognizedText()
{
    const QString text = m_dictation.recognizedText();
    if (!text.isEmpty())
        setTextInput(text);
}

void ChatWiring::stopTranscription()
{
    logLine(mic, QStringLiteral("stopTranscription() called, current text: ") + escapedForLog(m_textInput));
    stopMonitor();
    m_dictation.stopListening();
    setChatIsListening(false);
    // Empty input is not sent. Otherwise "call home" becomes "call home" plus a line feed, whether
    // it was typed or dictated.
    if (m_textInput.isEmpty())
        return;
    logLine(mic, QStringLiteral("Sending transcribed text: ") + escapedForLog(m_textInput));
    setTextInput(m_textInput + QLatin1Char('\n'));
}

void ChatWiring::switchToTyping()
{
    // Stopped before the mode changes, because setInputMode() itself stops a recogniser that is
    // still listening, and that would send a second time.
    stopTranscription();
    setInputMode(ChatInputMode::text);
}

// The field is emptied before dictation starts, so a typed draft is not sent in place of the
// spoken words.
void ChatWiring::switchToVoice()
{
    setInputMode(ChatInputMode::voice);
    setTextInput(QString());
    startTranscription();
}

void ChatWiring::onClose()
{
    // Emptied first, so that stopping dictation sends nothing.
    setInputMode(ChatInputMode::voice);
    setTextInput(QString());
    m_view.setShowingChat(false);
    m_view.state().clearActiveInsight();
}

void ChatWiring::onRefreshTasks()
{
    m_view.state().refreshTasks();
}

void ChatWiring::onInsightCompleted(const QString &id)
{
    logLine(QStringLiteral("✅"), QStringLiteral("Insight completed: ") + escapedForLog(id));
    m_view.state().markInsightCompleted(id);
    InsightsFeed &insights = m_view.insights();
    // The count drops at once, without waiting for the removal, and stops at zero: 3 gives 2, 0
    // stays 0. A failed removal is logged and the count is not raised again.
    insights.setCachedInsightsCount(std::max(insights.cachedInsightsCount() - 1, 0));
    // The lambda captures nothing, since the closure is destroyed at the end of this statement
    // while the coroutine may still be suspended. Its parameters are kept in the coroutine's own
    // frame.
    [](QPointer<InsightsFeed> feed, QString id) -> QCoro::Task<> {
        if (!feed)
            co_return;
        const std::optional<QString> error = co_await feed->removeInsight(id);
        if (error)
            logLine(QStringLiteral("⚠️"),
                    QStringLiteral("Failed to remove insight from cache: ") + escapedForLog(*error));
    }(&insights, id);
}

// The microphone restarts after a response only in voice mode and when the response completed no
// action.
void ChatWiring::onResponseDisplayed(bool completedAction)
{
    if (completedAction || m_inputMode == ChatInputMode::text)
        return;
    logLine(mic, QStringLiteral("Response displayed, auto-restarting mic..."));
    startTranscription();
}

// Drops the dictated words: the input is cleared without a line feed. With the recogniser idle it
// returns early, so typed text stays.
void ChatWiring::onStopInput()
{
    if (!m_dictation.isListening())
        return;
    logLine(mic, QStringLiteral("Stopping input (confirm clicked)..."));
    stopMonitor();
    m_dictation.stopListening();
    setChatIsListening(false);
    setTextInput(QString());
}

// Hiding the chat sends text still in the input; onClose() empties it beforehand to avoid that.
void ChatWiring::showingChatChanged(bool showing)
{
    if (!showing)
        stopTranscription();
}

} // namespace wenu::panel
