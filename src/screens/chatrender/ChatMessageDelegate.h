#pragma once

#include "screens/chatrender/MessageLayout.h"

#include <QAbstractItemDelegate>
#include <QHash>
#include <QUuid>

#include <memory>

namespace wenu {

class ChatListModel;

// Paints the rows of a ChatListModel at the list's width, with the spacing of
// the conversation between them. Each message's layout is kept and brought up
// to date only when the message or its typing changed, so scrolling lays out
// nothing. The one preview card that can still be confirmed gets a live
// ConfirmButton as its editor; every other button is painted.
class ChatMessageDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    static constexpr qreal rowSpacing = 16;
    static constexpr qreal bottomSpacerHeight = 70;

    explicit ChatMessageDelegate(QObject *parent = nullptr);
    ~ChatMessageDelegate() override;

    qreal width() const { return m_width; }
    void setWidth(qreal width);
    // Brings the row's layout up to date; true when its height changed.
    bool refresh(const QModelIndex &index);
    // Layouts of messages no longer in the model go.
    void prune(const ChatListModel &model);
    // Where the live preview button of the row goes, in view coordinates.
    QRect confirmButtonGeometry(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

Q_SIGNALS:
    void confirmRequested(const QUuid &messageId);

private:
    // The row's content height, without the spacing above it.
    qreal contentHeight(const QModelIndex &index) const;
    MessageLayout *layoutOf(const ChatListModel &model, int row, bool *heightChanged = nullptr) const;

    qreal m_width = 0;
    mutable QHash<QUuid, std::shared_ptr<MessageLayout>> m_layouts;
    mutable PaintedBlock m_liveBubble;
    mutable QString m_liveText;
};

} // namespace wenu
