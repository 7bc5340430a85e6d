#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace wenu {

class AnimatedValue;
class ChatListView;
class ChatView;
class DefaultBehaviorButton;
class EmphasisLabel;
class ListeningOverlay;
class SymbolButton;
class TopicBox;

// The chat on screen: the back button and title, the topic box, the welcome
// text with the behaviour buttons on an empty chat, else the conversation,
// and the listening tint while dictating. It shows the ChatView's state and
// hands every input to it.
class ChatScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ChatScreen(ChatView &chat, QWidget *parent = nullptr);

    SymbolButton *backButton() const { return m_back; }
    TopicBox *topicBox() const { return m_topic; }
    QWidget *welcome() const { return m_welcome; }
    QList<DefaultBehaviorButton *> behaviorButtons() const { return m_behaviors; }
    bool isShimmering() const;
    ChatListView *conversation() const { return m_list; }
    ListeningOverlay *listeningOverlay() const { return m_listening; }
    void setListening(bool listening);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();
    void syncShimmer();

    ChatView &m_chat;
    SymbolButton *m_back;
    TopicBox *m_topic;
    QScrollArea *m_welcomeScroll;
    QWidget *m_welcome;
    EmphasisLabel *m_welcomeText;
    QList<DefaultBehaviorButton *> m_behaviors;
    ChatListView *m_list;
    ListeningOverlay *m_listening;
    AnimatedValue *m_shimmer;
};

} // namespace wenu
