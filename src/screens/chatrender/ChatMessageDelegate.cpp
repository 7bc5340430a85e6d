/*
 * Turns rows of the chat model into heights, painting and editor widgets. Sizing, painting and
 * button placement all go through layoutOf or contentHeight, which bring the kept layouts up to
 * date even from const methods, so none depends on another having run first. They also share
 * spacingAbove: a row's rectangle includes the gap over it, and the content starts below that gap.
 * The row kind decides what is drawn, and the loading dots and the live button are widgets placed
 * by updateEditorGeometry.
 */
#include "screens/chatrender/ChatMessageDelegate.h"

#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ConfirmButton.h"
#include "screens/chatrender/LoadingDotsView.h"

#include <QPainter>

namespace wenu {

namespace {

const ChatListModel *chatModel(const QModelIndex &index)
{
    // Null for an invalid index and for a model of another class, a proxy included, so callers
    // test the result.
    return qobject_cast<const ChatListModel *>(index.model());
}

qreal spacingAbove(const QModelIndex &index)
{
    // The gap belongs to the lower of two rows, so the first row starts flush with the top.
    return index.row() == 0 ? 0 : ChatMessageDelegate::rowSpacing;
}

// What of rect can be seen: a reply far longer than the list is drawn only
// where the list shows it.
QRectF visiblePart(const QPainter &painter, const QRect &rect)
{
    // Device and clip each narrow the rectangle. A row from y = -300 that is 1000 high, on a
    // device 500 high, leaves 0 to 500.
    QRectF visible = rect;
    if (const QPaintDevice *device = painter.device())
        visible &= QRectF(0, 0, device->width(), device->height());
    if (painter.hasClipping())
        visible &= painter.clipBoundingRect();
    return visible;
}

// The typing dots sit a little in from the leading edge.
constexpr QPointF loadingDotsInset(4, 4);

} // namespace

ChatMessageDelegate::ChatMessageDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
{ }

ChatMessageDelegate::~ChatMessageDelegate() = default;

void ChatMessageDelegate::setWidth(qreal width)
{
    // Kept layouts are not touched here: layoutOf hands the new width to each one when its row is
    // next asked for. Zero and negative widths become 1.
    m_width = qMax(1.0, width);
}

MessageLayout *ChatMessageDelegate::layoutOf(const ChatListModel &model, int row, bool *heightChanged) const
{
    const ChatMessage *message = model.messageAt(row);
    if (!message)
        return nullptr;
    // Keyed by message id rather than row, so a layout stays with its message when rows shift. A
    // new id first inserts a null pointer, filled just below. The hash keeps ownership, so the
    // returned pointer is good only until prune drops the entry.
    std::shared_ptr<MessageLayout> &layout = m_layouts[message->id];
    if (!layout)
        layout = std::make_shared<MessageLayout>();
    const bool changed = layout->update(*message, model.revisionAt(row), model.typewriterAt(row), m_width);
    if (heightChanged)
        *heightChanged = changed;
    return layout.get();
}

bool ChatMessageDelegate::refresh(const QModelIndex &index)
{
    const ChatListModel *model = chatModel(index);
    // Rows without a message keep no record of a height change, so they count as changed.
    if (!model || model->rowKind(index.row()) != ChatListModel::RowKind::message)
        return true;
    bool changed = false;
    layoutOf(*model, index.row(), &changed);
    return changed;
}

void ChatMessageDelegate::prune(const ChatListModel &model)
{
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        if (model.message(it.key()))
            ++it;
        else
            it = m_layouts.erase(it);
    }
}

qreal ChatMessageDelegate::contentHeight(const QModelIndex &index) const
{
    const ChatListModel *model = chatModel(index);
    if (!model)
        return 0;
    switch (model->rowKind(index.row())) {
    case ChatListModel::RowKind::message: return layoutOf(*model, index.row())->height();
    case ChatListModel::RowKind::liveTranscription:
        // The bubble is laid out again only for new text or a new width; both sizing and painting
        // pass through here.
        if (m_liveText != model->liveTranscription() || m_liveBubble.width() != m_width) {
            m_liveText = model->liveTranscription();
            m_liveBubble = layOutUserBubble(m_liveText, m_width);
        }
        return m_liveBubble.height();
    case ChatListModel::RowKind::loadingDots: return loadingDotsInset.y() + LoadingDotsView::chatLook().diameter;
    case ChatListModel::RowKind::bottomSpacer: return bottomSpacerHeight;
    }
    return 0;
}

QSize ChatMessageDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Rounded up so that a fractional last line is not cut: below the first row, a content height
    // of 40.2 gives 16 + 40.2 = 56.2, hence 57.
    return QSize(qFloor(m_width), qCeil(spacingAbove(index) + contentHeight(index)));
}

void ChatMessageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ChatListModel *model = chatModel(index);
    if (!model)
        return;
    const QPointF origin = QPointF(option.rect.topLeft()) + QPointF(0, spacingAbove(index));
    switch (model->rowKind(index.row())) {
    case ChatListModel::RowKind::message: {
        const int row = index.row();
        const MessageLayout *layout = layoutOf(*model, row);
        layout->paint(*painter, origin, *model->messageAt(row), model->typewriterAt(row), model->canConfirmPreview(row),
                      visiblePart(*painter, option.rect));
        break;
    }
    case ChatListModel::RowKind::liveTranscription:
        // Called for its side effect: it refreshes m_liveBubble if the text or width changed since
        // the last sizing.
        contentHeight(index);
        m_liveBubble.paint(*painter, origin);
        break;
    case ChatListModel::RowKind::loadingDots: // a widget of its own
    case ChatListModel::RowKind::bottomSpacer: break;
    }
}

QRect ChatMessageDelegate::confirmButtonGeometry(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const ChatListModel *model = chatModel(index);
    const MessageLayout *layout = model ? layoutOf(*model, index.row()) : nullptr;
    if (!layout || layout->confirmRect().isEmpty())
        return {};
    const QPointF origin = QPointF(option.rect.topLeft()) + QPointF(0, spacingAbove(index));
    // The aligned rectangle grows outwards to whole pixels, so a left edge at 10.5 with width 100
    // becomes 10 to 111.
    return layout->confirmRect().translated(origin).toAlignedRect();
}

QWidget *ChatMessageDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    auto *button = new ConfirmButton(parent);
    // The id is captured, not the index, because the message may stand at another row by the time
    // of the press.
    const QUuid id = index.data(ChatListModel::MessageIdRole).toUuid();
    auto *self = const_cast<ChatMessageDelegate *>(this); // createEditor is const, the signal is not
    connect(button, &ConfirmButton::confirmed, self, [self, id] { Q_EMIT self->confirmRequested(id); });
    return button;
}

void ChatMessageDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *button = qobject_cast<ConfirmButton *>(editor);
    const ChatListModel *model = chatModel(index);
    const ChatMessage *message = model ? model->messageAt(index.row()) : nullptr;
    if (!button || !message)
        return;
    button->setState(confirmButtonState(message->isPreviewConfirmed,
                                        !message->isPreviewConfirmed && !model->canConfirmPreview(index.row())));
}

void ChatMessageDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    if (qobject_cast<LoadingDotsView *>(editor)) {
        const QPointF origin = QPointF(option.rect.topLeft()) + QPointF(0, spacingAbove(index)) + loadingDotsInset;
        // The dots are only moved and keep their own size, unlike the button, which takes its
        // whole rectangle from the layout.
        editor->move(origin.toPoint());
        return;
    }
    editor->setGeometry(confirmButtonGeometry(option, index));
}

} // namespace wenu
