#include "screens/chatrender/ChatListView.h"

#include "panel/theme/Animation.h"
#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ChatMessageDelegate.h"
#include "screens/chatrender/ConfirmButton.h"
#include "screens/chatrender/LoadingDotsView.h"

#include <QScrollBar>

namespace wenu {

namespace {

constexpr int scrollMs = 200;

const QString messagePrefix = QStringLiteral("message/");
const QString confirmPrefix = QStringLiteral("confirm/");
const QString liveTranscriptionKey = QStringLiteral("live");
const QString loadingDotsKey = QStringLiteral("waiting");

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
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
        m_scroll->setValue(bar->maximum());
        bar->setValue(bar->maximum());
        return;
    }
    m_scroll->setValue(bar->value());
    m_scroll->animateTo(bar->maximum(), scrollMs, QEasingCurve::InOutQuad);
}

void ChatListView::resizeEvent(QResizeEvent *event)
{
    m_delegate->setWidth(viewport()->width());
    QListView::resizeEvent(event);
}

void ChatListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    bool heightChanged = false;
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
    QListView::rowsInserted(parent, start, end);
    syncWidgets();
    announceReorder();
}

void ChatListView::reset()
{
    QListView::reset();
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
    if (const int row = m_model->latestPreviewRow(); row >= 0 && !m_model->messageAt(row)->isPreviewConfirmed)
        confirmRow = m_model->index(row);
    const int dots = m_model->loadingDotsRow();
    const QModelIndex dotsRow = dots >= 0 ? m_model->index(dots) : QModelIndex();
    if (m_confirmRow != confirmRow) {
        if (m_confirmRow.isValid())
            closePersistentEditor(m_confirmRow);
        m_confirmRow = confirmRow;
        if (confirmRow.isValid())
            openPersistentEditor(confirmRow);
    }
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

QString ChatListView::keyOfRow(int row) const
{
    switch (m_model->rowKind(row)) {
    case ChatListModel::RowKind::message: return messagePrefix + idText(m_model->messageAt(row)->id);
    case ChatListModel::RowKind::liveTranscription: return liveTranscriptionKey;
    case ChatListModel::RowKind::loadingDots: return loadingDotsKey;
    case ChatListModel::RowKind::bottomSpacer: break;
    }
    return {};
}

QModelIndex ChatListView::rowOfKey(const QString &key) const
{
    if (!m_model)
        return {};
    for (const QString &prefix : {messagePrefix, confirmPrefix}) {
        if (key.startsWith(prefix)) {
            const int row = m_model->rowOf(QUuid::fromString(QStringView(key).mid(prefix.size())));
            return row >= 0 ? m_model->index(row) : QModelIndex();
        }
    }
    // The trailing rows sit at the end, after the messages.
    for (int row = m_model->rowCount() - 1; row >= 0; --row) {
        if (keyOfRow(row) == key)
            return m_model->index(row);
    }
    return {};
}

QRect ChatListView::confirmRect(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    option.rect = visualRect(index);
    const QRect inViewport = m_delegate->confirmButtonGeometry(option, index);
    return inViewport.isEmpty() ? QRect() : inViewport.translated(viewport()->pos());
}

QStringList ChatListView::paintedChildren(const QString &parentKey) const
{
    if (!m_model)
        return {};
    if (parentKey.isEmpty()) {
        QStringList keys;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (QString key = keyOfRow(row); !key.isEmpty())
                keys.append(std::move(key));
        }
        return keys;
    }
    if (!parentKey.startsWith(messagePrefix))
        return {};
    const QModelIndex index = rowOfKey(parentKey);
    if (!index.isValid() || confirmRect(index).isEmpty())
        return {};
    return {confirmPrefix + parentKey.mid(messagePrefix.size())};
}

std::optional<PaintedControl> ChatListView::paintedControl(const QString &key) const
{
    const QModelIndex index = rowOfKey(key);
    if (!index.isValid())
        return std::nullopt;
    PaintedControl control;
    if (key.startsWith(confirmPrefix)) {
        control.rect = confirmRect(index);
        if (control.rect.isEmpty())
            return std::nullopt;
        const ChatMessage &message = *m_model->messageAt(index.row());
        const ConfirmButtonState state = confirmButtonState(
            message.isPreviewConfirmed, !message.isPreviewConfirmed && !m_model->canConfirmPreview(index.row()));
        control.name = confirmButtonName(state);
        control.enabled = state == ConfirmButtonState::active;
        const QWidget *live = indexWidget(index);
        control.focused = live && live->hasFocus();
        return control;
    }
    control.role = QAccessible::ListItem;
    control.name = index.data(Qt::AccessibleTextRole).toString();
    control.rect = visualRect(index).translated(viewport()->pos());
    return control;
}

void ChatListView::pressPaintedControl(const QString &key)
{
    if (!key.startsWith(confirmPrefix))
        return;
    // Only the card that can still be confirmed has the live button; a press
    // goes the way a click on it does.
    if (auto *live = qobject_cast<ConfirmButton *>(indexWidget(rowOfKey(key))))
        live->click();
}

} // namespace wenu
