/*
 * Shows a ChatListModel through a painting delegate and puts live widgets on two rows only: the
 * Confirm button of the latest unconfirmed preview and the loading dots. Model changes reach the
 * base class first; then syncWidgets moves those widgets, and announceReorder tells accessibility
 * clients when rows or heights changed. The painted functions describe the same rows to screen
 * readers, naming a message's controls by part and message id, so the name holds while rows shift.
 */
#include "screens/chatrender/ChatListView.h"

#include "panel/controls/GlassScrollBar.h"
#include "panel/theme/Animation.h"
#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ChatMessageDelegate.h"
#include "screens/chatrender/ConfirmButton.h"
#include "screens/chatrender/LoadingDotsView.h"

#include <QScrollBar>

namespace wenu {

namespace {

const QString messagePart = QStringLiteral("message");
const QString confirmPart = QStringLiteral("confirm");
const QString liveTranscriptionPart = QStringLiteral("live");
const QString loadingDotsPart = QStringLiteral("waiting");

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

ChatListView::ChatListView(QWidget *parent)
    : QListView(parent)
    , m_delegate(new ChatMessageDelegate(this))
    , m_scroll(new AnimatedValue(this))
{
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A conversation taller than its room shows the thin bar, which says there is more above.
    useGlassScrollBar(this);
    // m_scroll drives the bar in pixels; per-item scrolling would make its values count rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    // Before the name: naming makes the accessible interface, which must be ours.
    installPaintedControlsAccessibility();
    setAccessibleName(QStringLiteral("Conversation"));
    connect(m_delegate, &ChatMessageDelegate::confirmRequested, this, &ChatListView::confirmRequested);
    connect(m_scroll, &AnimatedValue::valueChanged, this,
            [this](qreal value) { verticalScrollBar()->setValue(qRound(value)); });
}

void ChatListView::setChatModel(ChatListModel *model)
{
    m_model = model;
    setModel(model);
    if (model) {
        // Slots run in connection order, so connecting after setModel lets the base class handle
        // each signal first. QAbstractItemView has no virtual for rows already removed, hence the
        // signal.
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
            syncWidgets();
            announceReorder();
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            m_delegate->prune(*m_model);
            syncWidgets();
            announceReorder();
        });
    }
    syncWidgets();
}

void ChatListView::scrollToEnd(bool animated)
{
    // Heights that changed since the last layout count before the end is known.
    executeDelayedItemsLayout();
    QScrollBar *bar = verticalScrollBar();
    if (!animated) {
        // Both are set: m_scroll so that it holds the same position, the bar so that the jump does
        // not depend on m_scroll reporting a change.
        m_scroll->setValue(bar->maximum());
        bar->setValue(bar->maximum());
        return;
    }
    // The user may have scrolled since m_scroll last ran, so the motion starts from the bar's own
    // value. Its target is read once, before it starts.
    m_scroll->setValue(bar->value());
    m_scroll->animateTo(bar->maximum(), theme::motion::chatScroll);
}

void ChatListView::resizeEvent(QResizeEvent *event)
{
    // The delegate needs the new width first, because the base class can lay the rows out again
    // and ask for their sizes.
    m_delegate->setWidth(viewport()->width());
    QListView::resizeEvent(event);
}

void ChatListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    bool heightChanged = false;
    // refresh stands left of ||, so each row in the range is refreshed even after one has reported
    // a new height.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        heightChanged = m_delegate->refresh(model()->index(row, 0)) || heightChanged;
    QListView::dataChanged(topLeft, bottomRight, roles);
    if (heightChanged) {
        // The rows below move; the list lays itself out again before painting.
        scheduleDelayedItemsLayout();
    }
    syncWidgets();
    if (heightChanged) {
        // A reply that arrived may have brought its card's button.
        announceReorder();
    }
}

void ChatListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // The base class must know the new rows before a widget can be placed on one.
    QListView::rowsInserted(parent, start, end);
    syncWidgets();
    announceReorder();
}

void ChatListView::reset()
{
    QListView::reset();
    // The base class has dropped its editors and index widgets, so the rows remembered for them
    // are forgotten too.
    m_confirmRow = QPersistentModelIndex();
    m_dotsRow = QPersistentModelIndex();
}

// The live Confirm button follows the one preview that can still be
// confirmed; the typing dots follow their row.
void ChatListView::syncWidgets()
{
    if (!m_model)
        return;
    QModelIndex confirmRow;
    // canConfirmPreview is not asked, so the button stays in place while a reply is awaited and
    // goes once isPreviewConfirmed is set.
    if (const int row = m_model->latestPreviewRow(); row >= 0 && !m_model->messageAt(row)->isPreviewConfirmed)
        confirmRow = m_model->index(row);
    const int dots = m_model->loadingDotsRow();
    const QModelIndex dotsRow = dots >= 0 ? m_model->index(dots) : QModelIndex();
    // Persistent indexes follow inserted and removed rows, so a mere shift compares equal and
    // leaves the open button alone.
    if (m_confirmRow != confirmRow) {
        if (m_confirmRow.isValid())
            closePersistentEditor(m_confirmRow);
        m_confirmRow = confirmRow;
        if (confirmRow.isValid())
            openPersistentEditor(confirmRow);
    }
    // Removing the dots' row makes m_dotsRow invalid, so dots shown again get a new widget, which
    // the view owns.
    if (m_dotsRow != dotsRow) {
        m_dotsRow = dotsRow;
        if (dotsRow.isValid())
            setIndexWidget(dotsRow, new LoadingDotsView);
    }
}

void ChatListView::announceReorder()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

QRect ChatListView::confirmRect(const QModelIndex &index) const
{
    // The delegate answers in viewport coordinates, which the viewport's position shifts to those
    // of the list.
    QStyleOptionViewItem option;
    option.rect = visualRect(index);
    const QRect inViewport = m_delegate->confirmButtonGeometry(option, index);
    return inViewport.isEmpty() ? QRect() : inViewport.translated(viewport()->pos());
}

int ChatListView::paintedRowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

QString ChatListView::paintedRowKey(int row) const
{
    // Trailing rows get an empty key; paintedRowOf finds them by part name alone.
    const ChatMessage *message = m_model->messageAt(row);
    return message ? idText(message->id) : QString();
}

QStringList ChatListView::paintedParts(int row) const
{
    switch (m_model->rowKind(row)) {
    case ChatListModel::RowKind::message: return {messagePart};
    case ChatListModel::RowKind::liveTranscription: return {liveTranscriptionPart};
    case ChatListModel::RowKind::loadingDots: return {loadingDotsPart};
    case ChatListModel::RowKind::bottomSpacer: break;
    }
    return {};
}

QStringList ChatListView::paintedPartsInside(int row, const QString &part) const
{
    if (part != messagePart || confirmRect(m_model->index(row)).isEmpty())
        return {};
    return {confirmPart};
}

std::optional<int> ChatListView::paintedRowOf(const QString &part, const QString &rowKey) const
{
    if (!m_model)
        return std::nullopt;
    if (part == messagePart || part == confirmPart) {
        const int row = m_model->rowOf(QUuid::fromString(rowKey));
        return row >= 0 ? std::optional<int>(row) : std::nullopt;
    }
    // The trailing rows sit at the end, after the messages.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        if (paintedParts(row).contains(part))
            return row;
    }
    return std::nullopt;
}

std::optional<PaintedControl> ChatListView::paintedPart(int row, const QString &part) const
{
    const QModelIndex index = m_model->index(row);
    PaintedControl control;
    if (part == confirmPart) {
        control.rect = confirmRect(index);
        if (control.rect.isEmpty())
            return std::nullopt;
        const ChatMessage &message = *m_model->messageAt(row);
        // The second argument is true for an unconfirmed card that is outdated or waiting; a
        // confirmed card passes true, false even when it is not the latest.
        const ConfirmButtonState state = confirmButtonState(
            message.isPreviewConfirmed, !message.isPreviewConfirmed && !m_model->canConfirmPreview(row));
        control.name = confirmButtonName(state);
        control.enabled = state == ConfirmButtonState::active;
        // Focus belongs to the live button; a merely painted one has no widget and reports none.
        const QWidget *live = indexWidget(index);
        control.focused = live && live->hasFocus();
        return control;
    }
    control.role = QAccessible::ListItem;
    control.name = index.data(Qt::AccessibleTextRole).toString();
    control.rect = visualRect(index).translated(viewport()->pos());
    return control;
}

void ChatListView::pressPaintedPart(int row, const QString &part)
{
    // qobject_cast gives null for a row with no widget or with the dots, and the press is then
    // dropped.
    if (part != confirmPart)
        return;
    // Only the card that can still be confirmed has the live button; a press
    // goes the way a click on it does.
    if (auto *live = qobject_cast<ConfirmButton *>(indexWidget(m_model->index(row))))
        live->click();
}

} // namespace wenu
