#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QUuid>

namespace wenu {

class AnimatedValue;
class ChatListModel;
class ChatMessageDelegate;

// The conversation as a list: a ChatListModel painted by a
// ChatMessageDelegate, without scroll bars or selection, on the panel's glass.
// Rows keep their height until their message changes, so a long conversation
// scrolls without laying anything out.
class ChatListView : public QListView
{
    Q_OBJECT
public:
    explicit ChatListView(QWidget *parent = nullptr);

    ChatListModel *chatModel() const { return m_model; }
    void setChatModel(ChatListModel *model);
    ChatMessageDelegate *messageDelegate() const { return m_delegate; }

    // Brings the bottom of the conversation into view, eased over 0.2 s when animated.
    void scrollToEnd(bool animated);

Q_SIGNALS:
    // The Confirm button of the message's preview card was pressed.
    void confirmRequested(const QUuid &messageId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void reset() override;

private:
    void syncWidgets();

    ChatListModel *m_model = nullptr;
    ChatMessageDelegate *m_delegate;
    AnimatedValue *m_scroll;
    QPersistentModelIndex m_confirmRow;
    QPersistentModelIndex m_dotsRow;
};

} // namespace wenu
