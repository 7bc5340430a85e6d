#pragma once

#include <QWidget>

class QLabel;

namespace wenu {

class ChatListView;
class FilledButton;
class FirstTaskChat;
class GlassTextField;
class TextLabel;

// The first-task page: the header, the chat with the assistant, and below it
// the Speak button, the text field, Continue, or nothing while a preview
// waits for its Confirm.
class FirstTaskPageView : public QWidget
{
    Q_OBJECT

public:
    explicit FirstTaskPageView(FirstTaskChat &chat, QWidget *parent = nullptr);

    ChatListView *chatList() const { return m_list; }
    GlassTextField *textField() const { return m_field; }
    QWidget *sendButton() const { return m_send; }
    FilledButton *speakButton() const { return m_speak; }
    FilledButton *continueButton() const { return m_continue; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();

    FirstTaskChat &m_chat;
    TextLabel *m_subtitle;
    ChatListView *m_list;
    FilledButton *m_speak;
    QWidget *m_inputRow;
    GlassTextField *m_field;
    QWidget *m_send;
    FilledButton *m_continue;
    bool m_appeared = false;
};

} // namespace wenu
