#include "screens/chatrender/ChatListView.h"

#include "panel/theme/Animation.h"
#include "screens/chatrender/ChatListModel.h"
#include "screens/chatrender/ChatMessageDelegate.h"
#include "screens/chatrender/LoadingDotsView.h"

#include <QScrollBar>

namespace wenu {

namespace {
constexpr int scrollMs = 200;
}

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
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { syncWidgets(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            m_delegate->prune(*m_model);
            syncWidgets();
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
}

void ChatListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    syncWidgets();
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

} // namespace wenu
