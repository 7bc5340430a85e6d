#pragma once

#include "base/Clock.h"
#include "model/DynamicInsight.h"
#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/DefaultBehavior.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {

class ChatService;

// The chat screen's logic: one conversation with the assistant through the
// screen's own chat client, its phases, sending typed and dictated text,
// confirming previews, the "✓" completion rule, reset and close, the welcome
// behaviours and conversations opened for an insight. Main thread only.
//
// Each send is tagged with its own placeholder, its conversation and the
// insight it was about: a reply lands only in that placeholder, and one that
// comes back after the conversation was reset is dropped, so it can neither
// fill another conversation's bubble nor complete another insight.
class ChatView : public QObject
{
    Q_OBJECT

public:
    // What the root view does for the screen.
    struct Host
    {
        std::function<void()> hide; // the root's chat flag goes false; the slide-out starts
        std::function<void()> onClose; // after the slide-out
        std::function<void()> onRefreshTasks;
        std::function<void(const QString &insightId)> onInsightCompleted;
        std::function<void(bool completedAction)> onResponseDisplayed;
        std::function<void()> onStopInput;
        std::function<void(const QString &text)> setTextInput;
        std::function<void()> resetInput; // text empty, input mode voice
    };

    static constexpr Clock::Duration closeDelay{2000};
    static constexpr Clock::Duration shortCloseDelay{1500};
    static constexpr Clock::Duration closeAnimation{250};
    static constexpr Clock::Duration promptShownDelay{300};
    static inline const QString overdueQuestion = QStringLiteral("Would you like to delete or reschedule these tasks?");
    static inline const QString welcomeText =
        QStringLiteral("**What's on your mind?** Want to plan your day? You can also use the default actions below.");

    ChatView(ChatService &service, Host host, Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~ChatView() override;

    ChatListModel &model() { return m_model; }
    QList<ChatMessage> messages() const { return m_model.messages(); }
    ChatPhase chatPhase() const { return m_phase; }
    bool isVisible() const { return m_visible; }
    const std::optional<DynamicInsight> &activeInsight() const { return m_activeInsight; }
    const std::optional<DefaultBehavior> &activeBehavior() const { return m_activeBehavior; }
    std::optional<QUuid> pendingPreviewMessageId() const { return m_pendingPreviewId; }
    bool showsWelcomeText() const;
    bool showsBehaviors() const;
    bool behaviorsEnabled() const { return m_phase == ChatPhase::ready; }

    // What the root view passes in.
    void setVisible(bool visible);
    void setActiveInsight(const std::optional<DynamicInsight> &insight);
    // The footer's shared text: a trailing line break sends it.
    void textInputChanged(const QString &text);
    void setDictation(bool listening, const QString &text);

    QCoro::Task<> sendMessage(QString text, bool shortClose, bool hidden);
    // Only while no reply is awaited: a confirm sent behind a pending message
    // would be answered into the wrong bubble.
    void confirmPreview(const QUuid &messageId);
    void resetChat();
    void closeChat();
    void handleBehaviorTap(const DefaultBehavior &behavior);
    void startInsightConversation();

Q_SIGNALS:
    void changed();
    void scrollToBottomRequested();

private:
    void setPhase(ChatPhase phase);
    void handleTypingComplete(const QUuid &id);
    void appendLocalPrompt(ChatMessage message);
    void startSend(const QString &text, bool shortClose, bool hidden);
    std::optional<QUuid> lastAssistantId() const;

    ChatService &m_service;
    Host m_host;
    Clock &m_clock;
    ChatListModel m_model;
    bool m_visible = false;
    std::optional<DynamicInsight> m_activeInsight;
    ChatPhase m_phase = ChatPhase::ready;
    bool m_showWelcome = true;
    std::optional<QUuid> m_pendingPreviewId;
    bool m_hasStartedInsightChat = false;
    std::optional<QUuid> m_insightInitialMessageId;
    std::optional<DefaultBehavior> m_activeBehavior;
    bool m_isFirstMessageAfterBehavior = false;
    // Bumped on every reset: a reply of an earlier conversation is dropped.
    quint64 m_conversation = 0;
    Clock::TimerPtr m_closeTimer;
};

} // namespace wenu
