#pragma once

#include "panel/controls/PaintedList.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QUuid>

namespace wenu {

class AnimatedValue;
class ChatListModel;
class ChatMessageDelegate;

// The conversation as a list: a ChatListModel painted by a
// ChatMessageDelegate, without selection, on the panel's glass; the thin glass
// scroll bar shows while the conversation is taller than the view.
// Rows keep their height until their message changes, so a long conversation
// scrolls without laying anything out. Screen readers reach each row and the
// button of its preview card through PaintedControls, the list's own cells
// holding no widgets.
class ChatListView : public QListView, public PaintedList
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
    int paintedRowCount() const override;
    QString paintedRowKey(int row) const override;
    QStringList paintedParts(int row) const override;
    QStringList paintedPartsInside(int row, const QString &part) const override;
    std::optional<PaintedControl> paintedPart(int row, const QString &part) const override;
    void pressPaintedPart(int row, const QString &part) override;
    // Messages are found by their id, the trailing rows at the end.
    std::optional<int> paintedRowOf(const QString &part, const QString &rowKey) const override;

private:
    void syncWidgets();
    void announceReorder();
    // The preview card's button of the row, in the list's coordinates; empty without one.
    QRect confirmRect(const QModelIndex &index) const;

    ChatListModel *m_model = nullptr;
    ChatMessageDelegate *m_delegate;
    AnimatedValue *m_scroll;
    QPersistentModelIndex m_confirmRow;
    QPersistentModelIndex m_dotsRow;
};

} // namespace wenu
