/*
 * Shows the unfinished tasks as rows that can be hovered, reordered by mouse or keyboard, and
 * painted in mid-drag. The view turns pointer and key events into calls on the pill; the pill
 * answers with hover and drag state, which the delegate reads back while painting. Rows and ids
 * must agree with the pill's remaining queue, so refresh() copies that queue into the model before
 * repainting. A drag runs from press through a move past the threshold to release, and its row is
 * left out by the delegate and painted last by the view.
 */
#include "screens/worksession/QueuePanel.h"

#include "panel/controls/GlassScrollBar.h"
#include "panel/format/DurationText.h"
#include "panel/format/TaskNameText.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/worksession/QueueDrag.h"
#include "screens/worksession/WorkSessionPill.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace wenu {

namespace {

constexpr int headerHeight = 38;
constexpr double dragStartDistance = 10;

} // namespace

void QueueListModel::setTasks(const QList<Item> &tasks)
{
    // A reset makes the view forget its current row, so an equal list must not cause one.
    if (tasks == m_tasks)
        return;
    beginResetModel();
    m_tasks = tasks;
    endResetModel();
}

int QueueListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant QueueListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tasks.size())
        return {};
    const Item &task = m_tasks.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return shownTaskName(task.name);
    if (role == Qt::AccessibleDescriptionRole && task.expectedMinutes)
        return formatCompactMinutes(*task.expectedMinutes);
    return {};
}

QueueRowDelegate::QueueRowDelegate(const WorkSessionPill &pill, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pill(pill)
{ }

QSize QueueRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The drag arithmetic counts in the same height; if the two differed, a row would land away
    // from where it was dropped.
    return {0, int(queue::rowHeight)};
}

void QueueRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const QueueListModel *>(index.model());
    if (!model || index.row() >= model->tasks().size())
        return;
    const Item &task = model->tasks().at(index.row());
    // QueueListView::paintEvent draws this row after the rest, so that it lies on top. With no
    // drag the optional is empty and equals no id.
    if (m_pill.draggingQueueTaskId() == task.id)
        return;
    painter->save();
    // The shift is in the painting only: the view's own row rectangles, and so indexAt(), stay
    // where they were.
    paintRow(*painter, QRectF(option.rect).translated(0, m_pill.queueRowOffset(index.row())), task, false);
    painter->restore();
}

void QueueRowDelegate::paintRow(QPainter &painter, const QRectF &rect, const Item &task, bool dragging) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const bool current = m_pill.displayedTask() && m_pill.displayedTask()->id == task.id;
    // During a drag no row counts as hovered, so rows the pointer passes over do not light up.
    const bool hovered = !m_pill.draggingQueueTaskId() && m_pill.hoveredQueueTaskId() == task.id;
    QRectF row = rect;
    if (dragging) {
        // Lifted: a little larger, over a soft shadow.
        const QPointF centre = row.center();
        row = QRectF(0, 0, row.width() * 1.02, row.height() * 1.02);
        row.moveCenter(centre);
        // Drawn 6, 4 and 2 points beyond the row. The translucent layers add up where they
        // overlap, so the shadow darkens towards the row.
        for (int i = 3; i >= 1; --i)
            painter.fillRect(row.translated(0, 4).adjusted(-i * 2, -i * 2, i * 2, i * 2), theme::black(0.3 / 6));
    }
    // The first match wins: a current row keeps its blue when hovered or lifted.
    if (current)
        painter.fillRect(row, theme::systemBlue(0.2));
    else if (hovered)
        painter.fillRect(row, theme::white(0.08));
    else if (dragging)
        painter.fillRect(row, theme::glassTint());

    const QRectF content = row.adjusted(14, 10, -14, -10);
    double x = content.left();
    paintSymbol(painter, QStringLiteral("line.3.horizontal"), QRectF(x, content.center().y() - 6, 12, 12),
                theme::white(hovered ? 0.7 : 0.4), QFont::Medium);
    // x is the left edge still free: past the symbol and its gap here, and past the dot too for
    // the current row. The name takes what remains up to right.
    x += 12 + 10;
    if (current) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::systemBlue());
        painter.drawEllipse(QPointF(x + 3, content.center().y()), 3, 3);
        x += 6 + 10;
    }
    double right = content.right();
    if (task.expectedMinutes) {
        const QFont estimateFont = theme::font(11, QFont::Medium);
        const QString estimate = formatCompactMinutes(*task.expectedMinutes);
        const double width = QFontMetricsF(estimateFont).horizontalAdvance(estimate);
        painter.setFont(estimateFont);
        painter.setPen(theme::white(hovered ? 0.7 : 0.5));
        painter.drawText(QRectF(right - width, content.top(), width, content.height()), Qt::AlignVCenter, estimate);
        // The estimate is placed before the name so that the name's width can be cut by it.
        right -= width + 10;
    }
    const QFont nameFont = theme::font(13, current ? QFont::DemiBold : QFont::Normal);
    painter.setFont(nameFont);
    painter.setPen(current ? theme::white() : theme::white(hovered ? 1.0 : 0.85));
    // In a very narrow row right can fall left of x; the width then stops at 0.
    const QRectF nameRect(x, content.top(), std::max(0.0, right - x), content.height());
    const QString name = elidedLine(nameFont, shownTaskName(task.name), nameRect.width());
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
}

QueueListView::QueueListView(WorkSessionPill &pill, QWidget *parent)
    : QListView(parent)
    , m_pill(pill)
    , m_model(new QueueListModel(this))
    , m_delegate(new QueueRowDelegate(pill, this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // report hover.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The keyboard's row is lit as the pointer's is.
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAccessibleName(QStringLiteral("Queue"));
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    useGlassScrollBar(this);
}

void QueueListView::refresh()
{
    m_model->setTasks(m_pill.remainingQueue());
    // Repaint even if the tasks are unchanged, as the pill's hover or drag state may have moved
    // on.
    viewport()->update();
}

void QueueListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    const std::optional<QString> &dragged = m_pill.draggingQueueTaskId();
    if (!dragged)
        return;
    const QList<Item> &tasks = m_model->tasks();
    for (int row = 0; row < tasks.size(); ++row) {
        if (tasks.at(row).id != *dragged)
            continue;
        QPainter painter(viewport());
        const QRect rect = visualRect(m_model->index(row));
        // visualRect() gives the row's resting place; the pill's offset carries it from there to
        // the pointer.
        m_delegate->paintRow(painter, QRectF(rect).translated(0, m_pill.queueDragOffset()), tasks.at(row), true);
    }
}

void QueueListView::keyPressEvent(QKeyEvent *event)
{
    // This is -1 when no row is current, and Alt with an arrow then moves nothing.
    const int row = currentIndex().row();
    if (event->modifiers() == Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const int by = event->key() == Qt::Key_Up ? -1 : 1;
        if (row >= 0 && row + by >= 0 && row + by < m_model->rowCount()) {
            m_pill.moveQueueTask(row, by);
            // The current row goes along with the moved task, so pressing again carries the same
            // task further.
            setCurrentIndex(m_model->index(row + by));
        }
        // Alt with Up or Down ends here even at the first or last row, so it does not fall through
        // to plain navigation.
        return;
    }
    QListView::keyPressEvent(event);
}

void QueueListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Only with the focus: a current row that changes otherwise must not take the light from the
    // row under the pointer.
    if (hasFocus())
        hoverRow(current.isValid() ? std::optional(m_model->tasks().at(current.row()).id) : std::nullopt);
}

void QueueListView::hoverRow(const std::optional<QString> &taskId)
{
    if (m_hoveredId == taskId)
        return;
    // The old row is left before the new one is entered, so each true sent to the pill is followed
    // by its false before another row gets a true. Pointer and keyboard share this one id.
    if (m_hoveredId)
        m_pill.handleQueueRowHover(*m_hoveredId, false);
    m_hoveredId = taskId;
    if (taskId)
        m_pill.handleQueueRowHover(*taskId, true);
}

void QueueListView::mousePressEvent(QMouseEvent *event)
{
    // Only notes where a drag might begin. The base class's handling, which would make the pressed
    // row current, is not called.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        m_pressRow = index.row();
        m_pressY = event->position().y();
    }
}

void QueueListView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Hover is followed unless a press began on a row; holding the button after pressing empty
    // space still counts as hovering.
    if (!(event->buttons() & Qt::LeftButton) || !m_pressRow) {
        hoverRow(index.isValid() ? std::optional(m_model->tasks().at(index.row()).id) : std::nullopt);
        return;
    }
    const double translation = event->position().y() - m_pressY;
    // The threshold holds only until the drag starts: 9 points do nothing, 10 start it, and moving
    // back to 3 is still reported.
    if (!m_dragging && std::abs(translation) < dragStartDistance)
        return;
    // A refresh during the press can shorten the list, leaving the noted row past its end.
    if (*m_pressRow >= m_model->tasks().size())
        return;
    m_dragging = true;
    m_pill.handleQueueDragChanged(m_model->tasks().at(*m_pressRow).id, *m_pressRow, translation);
    viewport()->update();
}

void QueueListView::mouseReleaseEvent(QMouseEvent *)
{
    // A click that never became a drag has nothing to end.
    if (m_dragging)
        m_pill.handleQueueDragEnded();
    m_dragging = false;
    m_pressRow.reset();
    viewport()->update();
}

void QueueListView::leaveEvent(QEvent *event)
{
    hoverRow(std::nullopt);
    QListView::leaveEvent(event);
}

QueuePanel::QueuePanel(WorkSessionPill &pill, QWidget *parent)
    : QWidget(parent)
    , m_pill(pill)
    , m_list(new QueueListView(pill, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
}

void QueuePanel::refresh()
{
    m_list->refresh();
    // The header's count is read from the list's model when painting, so the panel repaints too.
    update();
}

void QueuePanel::resizeEvent(QResizeEvent *)
{
    // The rows begin below the header and the one-point divider: a panel 340 high leaves them 301.
    // A panel lower than 39 gives the list no height rather than a negative one.
    m_list->setGeometry(0, headerHeight + 1, width(), std::max(0, height() - headerHeight - 1));
}

void QueuePanel::enterEvent(QEnterEvent *)
{
    m_pill.handleQueuePanelHover(true);
}

void QueuePanel::leaveEvent(QEvent *)
{
    // Qt sends no leave when the pointer passes from a widget to its child, so the panel stays
    // hovered over the rows as well.
    m_pill.handleQueuePanelHover(false);
}

void QueuePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF header(14, 12, width() - 28, headerHeight - 20);
    painter.setFont(theme::font(14, QFont::DemiBold));
    painter.setPen(Qt::white);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Queue"));
    painter.setFont(theme::font(12, QFont::Medium));
    painter.setPen(theme::white(0.6));
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1 tasks").arg(m_list->queueModel()->rowCount()));
    painter.fillRect(QRectF(0, headerHeight, width(), 1), theme::white(0.15));
}

} // namespace wenu
