#pragma once

#include "base/Clock.h"
#include "model/ChatInputMode.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace wenu::panel {

class ContentView;
class DictationSource;

// Ties the footer, the chat screen and the speech recogniser together:
// opening the chat, dictation into the shared input, sending by a trailing
// line feed, and the chat screen's callbacks.
class ChatWiring : public QObject
{
    Q_OBJECT

public:
    ChatWiring(ContentView &view, DictationSource &dictation);

    // Follows the recogniser's own state, never a hope that it started.
    bool chatIsListening() const { return m_chatIsListening; }
    ChatInputMode inputMode() const { return m_inputMode; }
    void setInputMode(ChatInputMode mode);
    const QString &textInput() const { return m_textInput; }
    void setTextInput(const QString &text);

    // The footer's controls.
    void chatButtonTapped();
    void openChat();
    QCoro::Task<> startTranscription();
    void stopTranscription();
    // The keyboard button: what was dictated is sent, then the field takes typing.
    void switchToTyping();
    // The microphone button of the text field.
    void switchToVoice();

    // The chat screen's callbacks.
    void onClose();
    void onRefreshTasks();
    void onInsightCompleted(const QString &id);
    void onResponseDisplayed(bool completedAction);
    void onStopInput();

    // Called by the view when showingChat changes.
    void showingChatChanged(bool showing);

Q_SIGNALS:
    void changed();

private:
    void setChatIsListening(bool listening);
    void startMonitor();
    void stopMonitor();
    void copyRecognizedText();
    void startTranscriptionLater(const QString &logMessage);

    ContentView &m_view;
    DictationSource &m_dictation;
    bool m_chatIsListening = false;
    ChatInputMode m_inputMode = ChatInputMode::voice;
    QString m_textInput;
    Clock::TimerPtr m_monitor;
};

} // namespace wenu::panel
