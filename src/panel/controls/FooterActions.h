#pragma once

#include "base/Clock.h"
#include "model/ChatInputMode.h"
#include "panel/theme/Geometry.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace wenu {

class AnimatedValue;
class CTAButton;
class ChatToggleButton;
class SpeakButton;
class SymbolButton;

// The bar at the bottom of the panel column: "Chat" and "Start Work Session"
// side by side at rest; the chat input (voice or text) while the chat is open;
// the session button alone while a session is starting. It owns no chat or
// session logic: it shows the state it is given, calls its actions, and writes
// only the input mode and text it shares with the chat screen.
class FooterActions : public QWidget
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<void()> onChatPrimary;
        std::function<void()> onStart;
        std::function<void()> onStopTranscription;
        std::function<QCoro::Task<>()> onStartTranscription;
    };

    explicit FooterActions(Actions actions, QWidget *parent = nullptr);
    ~FooterActions() override;

    static constexpr int barHeight = theme::geometry::footerBarHeight;

    void setChatActive(bool active);
    void setListening(bool listening);
    void setStarting(bool starting);
    void setWorkSessionActive(bool active);
    void setInputMode(ChatInputMode mode);
    void setTextInput(const QString &text);

    bool isChatActive() const { return m_chatActive; }
    ChatInputMode inputMode() const { return m_inputMode; }
    QString textInput() const;

    CTAButton *chatButton() const { return m_chatButton; }
    CTAButton *sessionButton() const { return m_sessionButton; }
    QWidget *chatInput() const { return m_chatInput; }
    SpeakButton *speakButton() const { return m_speak; }
    ChatToggleButton *keyboardButton() const { return m_keyboard; }
    ChatToggleButton *micButton() const { return m_mic; }
    QLineEdit *textField() const { return m_field; }
    SymbolButton *sendButton() const { return m_send; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Writes to the shared bindings.
    void inputModeEdited(ChatInputMode mode);
    void textInputEdited(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void retargetWidths(int durationMs);
    void syncSessionButton();
    void syncInputMode();
    void editMode(ChatInputMode mode);
    void appendLineBreak();

    Actions m_actions;
    bool m_chatActive = false;
    bool m_listening = false;
    bool m_starting = false;
    bool m_sessionActive = false;
    ChatInputMode m_inputMode = ChatInputMode::voice;
    CTAButton *m_chatButton;
    CTAButton *m_sessionButton;
    QWidget *m_chatInput;
    SpeakButton *m_speak;
    ChatToggleButton *m_keyboard;
    QWidget *m_textBox;
    QLineEdit *m_field;
    SymbolButton *m_send;
    ChatToggleButton *m_mic;
    AnimatedValue *m_chatWidth;
    AnimatedValue *m_sessionWidth;
    Clock::TimerPtr m_focusTimer;
};

} // namespace wenu
