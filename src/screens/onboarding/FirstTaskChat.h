#pragma once

#include "base/Clock.h"
#include "screens/chatrender/ChatMessage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>

namespace wenu {

namespace panel {
class DictationSource;
}
class ChatListModel;
class DesktopOnboardingCoordinator;
class OnboardingAssistant;

// The first-task page's chat: the user types or says what to get done, the
// assistant proposes or creates the tasks, a confirmed preview or a "✓"
// reply counts as a created task and brings Continue. Owns its own
// conversation and recogniser.
class FirstTaskChat : public QObject
{
    Q_OBJECT

public:
    enum class BottomArea { speakButton, textInput, continueButton, none };

    static constexpr Clock::Duration greetingDelay = std::chrono::milliseconds(700);
    static constexpr Clock::Duration transcriptInterval = std::chrono::milliseconds(100);
    static constexpr Clock::Duration resumeDelay = std::chrono::milliseconds(500);

    static QString greeting();
    static QString failureNotice();
    static QString requestPrefix();

    FirstTaskChat(DesktopOnboardingCoordinator &coordinator, std::unique_ptr<OnboardingAssistant> assistant,
                  std::unique_ptr<panel::DictationSource> dictation, Clock &clock = Clock::current(),
                  QObject *parent = nullptr);
    ~FirstTaskChat() override;

    ChatListModel &model() const { return *m_model; }
    const QList<ChatMessage> &messages() const { return m_messages; }
    ChatPhase phase() const { return m_phase; }
    bool taskCreated() const { return m_taskCreated; }
    bool hasUnconfirmedPreview() const;
    bool voiceInputSkipped() const;
    BottomArea bottomArea() const;
    QString subtitle() const;
    // "Speak", "Listening..." or "Thinking...".
    QString speakLabel() const;
    const QString &currentTranscript() const { return m_transcript; }

    const QString &textInput() const { return m_textInput; }
    void setTextInput(const QString &text);
    // The send button's rule: some text besides spaces and tabs, no reply awaited.
    bool canSendText() const;

    // The greeting after the fade-in, then the conversation starts.
    QCoro::Task<> appear();
    void disappear();

    // Return and the send button; nothing while a reply is awaited.
    void sendTextMessage();
    // The Speak button.
    void toggleListening();
    // The Confirm button of a message's preview card.
    void confirmPreview(const QUuid &messageId);
    QCoro::Task<> continueOnboarding();

Q_SIGNALS:
    void changed();
    // A message was appended; the list scrolls to it.
    void messageAppended();

private:
    enum class Source { typed, spoken };

    void setPhase(ChatPhase phase);
    void appendMessage(ChatMessage message);
    void setTaskCreated();
    void startVoiceInput();
    void stopVoiceInputAndSend();
    void mirrorTranscript();
    QCoro::Task<> sendToAssistant(QString text, Source source);
    QCoro::Task<> sendConfirmation(QUuid messageId);
    void resumeListeningAfterReply();
    ChatMessage *findMessage(const QUuid &id);
    void syncMessage(const ChatMessage &message);

    DesktopOnboardingCoordinator &m_coordinator;
    std::unique_ptr<OnboardingAssistant> m_assistant;
    std::unique_ptr<panel::DictationSource> m_dictation;
    Clock &m_clock;
    ChatListModel *m_model;
    QList<ChatMessage> m_messages;
    ChatPhase m_phase = ChatPhase::ready;
    bool m_taskCreated = false;
    QString m_textInput;
    QString m_transcript;
    // What this listening recognised: a recogniser that did not start keeps the
    // previous dictation's text, which must never be sent again.
    QString m_heard;
    Clock::TimerPtr m_mirror;
};

} // namespace wenu
