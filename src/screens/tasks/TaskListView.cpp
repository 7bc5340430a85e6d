/*
 * Lays out, paints and handles input for a column of task rows inside one widget, without a child
 * widget per row. Model signals fill m_sizes, layoutFor turns the sizes into row tops and heights
 * for a width, and painting, hit testing and scrolling all read that layout. Mouse and keyboard
 * input becomes row numbers handed to the section, whose model and drag signals lead back to
 * repaints. Rows are told apart by number here, so a model reset drops the hovered and pressed
 * rows. A drag runs from mouseMoveEvent through dragTo and autoScroll to endDrag.
 */
#include "screens/tasks/TaskListView.h"

#include "panel/theme/GlassSurface.h"
#include "panel/theme/QuietPainting.h"
#include "panel/theme/Theme.h"
#include "screens/tasks/TaskListSection.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace wenu {

namespace {

constexpr int listPadX = 8;
constexpr int listPadY = 12;
constexpr int rowSpacing = 4;
constexpr int indicatorInset = 4;
constexpr int autoScrollMargin = 28;
constexpr int autoScrollStep = 12;
const QString rowPart = QStringLiteral("row");
const QString checkPart = QStringLiteral("check");

} // namespace

// Connects before the first rowsReset, which takes in the rows the model already holds, since the
// signals tell only of later changes. The section is kept by reference and has to outlive the
// view.
TaskListView::TaskListView(TaskListSection &section, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
{
    installPaintedControlsAccessibility();
    setAccessibleName(QStringLiteral("Tasks"));
    // Hover needs move events while no button is held, which Qt sends only with tracking on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    TaskListModel &model = section.model();
    connect(&model, &QAbstractItemModel::modelReset, this, &TaskListView::rowsReset);
    connect(&model, &QAbstractItemModel::dataChanged, this, &TaskListView::rowsChanged);
    connect(&section.motion(), &TaskRowMotion::rowChanged, this, &TaskListView::updateRow);
    connect(&section, &TaskListSection::dragChanged, this, &TaskListView::dragChanged);
    rowsReset();
}

TaskRowLook TaskListView::lookOf(int row) const
{
    return TaskRowLook::of(m_section.model().item(row));
}

QString TaskListView::nameOf(int row) const
{
    return TaskRowLook::shownName(m_section.model().item(row).name);
}

// Measures every row anew after the model was replaced. m_sizes has to be filled before any layout
// is asked for, because rowCount() is its length and layoutFor reads a size for each row.
void TaskListView::rowsReset()
{
    const TaskListModel &model = m_section.model();
    m_sizes.clear();
    m_sizes.reserve(model.rowCount());
    for (int row = 0; row < model.rowCount(); ++row)
        m_sizes.append(m_painter.sizeOf(lookOf(row)));
    // A reset to the same number of rows would otherwise pass the checks in layoutFor and bring
    // back the old heights.
    forgetLayouts();
    // Both are row numbers of the list before the reset and may now stand for other items.
    m_hoverRow.reset();
    m_pressRow.reset();
    // Keeps the current row inside the list: row 4 of five becomes 2 when three rows are left, and
    // -1, no current row, when none are.
    if (m_current >= model.rowCount())
        m_current = model.rowCount() - 1;
    updateGeometry();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

// Handles changed content with the number of rows unchanged. The range is cut to the rows known
// here, as m_sizes is indexed with it.
void TaskListView::rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const int first = qMax(0, topLeft.row());
    const int last = qMin(bottomRight.row(), rowCount() - 1);
    if (first > last)
        return;
    for (int row = first; row <= last; ++row)
        m_sizes[row] = m_painter.sizeOf(lookOf(row));
    // Read before refitLayouts, which rewrites the known layouts in place. Only a different total
    // needs a new geometry from the parent layout.
    const int totalBefore = layoutFor(width()).total;
    if (!refitLayouts(first, last)) {
        // No height changed, so the rows stay where they are and repainting the changed ones with
        // the gaps around them is enough.
        update(rowRect(first).united(rowRect(last)).adjusted(0, -rowSpacing, 0, rowSpacing));
        return;
    }
    if (layoutFor(width()).total != totalBefore)
        updateGeometry();
    // The rows below move with the changed ones.
    update(QRect(0, rowRect(first).top() - rowSpacing, width(), height()));
}

bool TaskListView::refitLayouts(int first, int last)
{
    const bool hide = m_section.model().hidesCheckmarks();
    bool moved = false;
    for (Layout &layout : m_layouts) {
        // Skips a slot that is forgotten or was laid out for another number of rows; its lists
        // can't be indexed by these rows.
        if (layout.width < 0 || layout.tops.size() != rowCount())
            continue;
        const int inner = qMax(1, layout.width - 2 * listPadX);
        bool heightChanged = false;
        for (int row = first; row <= last; ++row) {
            const int height = m_painter.height(nameOf(row), m_sizes[row], inner, hide);
            heightChanged = heightChanged || height != layout.heights[row];
            layout.heights[row] = height;
        }
        if (!heightChanged)
            continue;
        moved = true;
        // The first changed row keeps its top and the rest are stacked again from there. With two
        // rows of 30 the tops are 12 and 46 and the total 88; when the first grows to 50 they
        // become 12 and 66, and the total 108.
        int top = layout.tops[first];
        for (qsizetype row = first; row < layout.tops.size(); ++row) {
            layout.tops[row] = top;
            top += layout.heights[row] + rowSpacing;
        }
        layout.total = top - rowSpacing + listPadY;
    }
    return moved;
}

void TaskListView::forgetLayouts()
{
    for (Layout &layout : m_layouts)
        layout.width = -1;
}

// Gives the layout for a width, from one of two slots when it is known there. The reference points
// into m_layouts, so its content holds only until a width not yet known is asked for or the
// layouts are changed.
const TaskListView::Layout &TaskListView::layoutFor(int width) const
{
    for (const Layout &known : m_layouts) {
        if (known.width == width && known.tops.size() == rowCount())
            return known;
    }
    const bool hide = m_section.model().hidesCheckmarks();
    // A width of 16 or less leaves nothing between the side paddings, so the text is measured for
    // at least one pixel.
    const int inner = qMax(1, width - 2 * listPadX);
    Layout layout;
    layout.width = width;
    layout.tops.reserve(rowCount());
    layout.heights.reserve(rowCount());
    int top = listPadY;
    for (int row = 0; row < rowCount(); ++row) {
        const int height = m_painter.height(nameOf(row), m_sizes[row], inner, hide);
        layout.tops.append(top);
        layout.heights.append(height);
        top += height + rowSpacing;
    }
    // The loop adds a gap after the last row too, which is taken off before the bottom padding is
    // added. An empty list is 0 high, without padding.
    layout.total = rowCount() == 0 ? 0 : top - rowSpacing + listPadY;
    // The older of the two makes room.
    std::swap(m_layouts[0], m_layouts[1]);
    // After the swap, slot 0 holds the layout made before the last one and is overwritten, while
    // the last one stays in slot 1.
    m_layouts[0] = std::move(layout);
    return m_layouts[0];
}

int TaskListView::heightForWidth(int width) const
{
    return layoutFor(width).total;
}

QSize TaskListView::sizeHint() const
{
    // The panel's column gives the list the height it hints, so the hint is
    // the height at the width the list has; before it has one, a guess of one
    // line a row rather than a layout at a width never shown.
    if (testAttribute(Qt::WA_Resized))
        return QSize(width(), heightForWidth(width()));
    TaskRowPainter::RowSize empty{0, -1, 0};
    const int oneLine = m_painter.height(QString(), empty, 288, false);
    // Three rows of 30 give 3 * 34 - 4 + 24 = 122: the gaps lie only between rows, and the padding
    // is added at top and bottom.
    return QSize(288, rowCount() == 0 ? 0 : rowCount() * (oneLine + rowSpacing) - rowSpacing + 2 * listPadY);
}

QSize TaskListView::minimumSizeHint() const
{
    return QSize(0, 0);
}

// The row's box in the widget's coordinates at its present width; an invalid rectangle for a row
// outside the list, which callers can pass to update() without a repaint.
QRect TaskListView::rowRect(int row) const
{
    const Layout &layout = layoutFor(width());
    if (row < 0 || row >= layout.tops.size())
        return {};
    return QRect(listPadX, layout.tops[row], width() - 2 * listPadX, layout.heights[row]);
}

QRect TaskListView::checkboxRect(int row) const
{
    return m_painter.checkboxRect(rowRect(row));
}

std::optional<int> TaskListView::rowAt(const QPoint &point) const
{
    const Layout &layout = layoutFor(width());
    // The tops ascend, so a binary search finds the first row starting below the point, and the
    // one before it is the only candidate. The final contains() turns away the gaps and the side
    // paddings.
    const auto after = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(), point.y());
    if (after == layout.tops.cbegin())
        return std::nullopt;
    const int row = int(after - layout.tops.cbegin()) - 1;
    return rowRect(row).contains(point) ? std::optional(row) : std::nullopt;
}

std::optional<int> TaskListView::rowNear(const QPoint &point) const
{
    const Layout &layout = layoutFor(width());
    if (layout.tops.isEmpty() || point.y() < 0 || point.y() >= layout.total)
        return std::nullopt;
    // Half the gap moves the border between two rows to its middle. With tops 12 and 46 and a
    // first row of 30, the gap is 42 to 45: y 43 counts for row 0 and y 44 for row 1. The top
    // padding goes to the first row and the bottom padding to the last.
    const auto after = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(), point.y() + rowSpacing / 2);
    return std::max(0, int(after - layout.tops.cbegin()) - 1);
}

TaskRowState TaskListView::stateOf(int row) const
{
    const TaskListModel &model = m_section.model();
    const Item &item = model.item(row);
    TaskRowState state;
    state.hideCheckmark = model.hidesCheckmarks();
    state.isEditing = model.isEditing(row);
    state.done = isDoneInRow(item, model.isTransientCompleted(row));
    // While a drag runs no row looks hovered, and through rowHovered no checkbox does either.
    state.rowHovered = m_hoverRow == row && !m_dragging;
    state.checkboxHovered = state.rowHovered && m_hoverCheckbox;
    state.focused = hasFocus() && m_keyboardFocus && m_current == row;
    state.strikeProgress = m_section.motion().strikeProgress(item.id, state.done);
    // The fading of a completed row and the dimming of a dragged one multiply, so a row faded to
    // 0.6 is painted at 0.3 while it is dimmed.
    state.opacity = m_section.motion().opacity(item.id) * (m_section.drag().isDimmed(item.id) ? 0.5 : 1.0);
    return state;
}

void TaskListView::paintEvent(QPaintEvent *event)
{
    const Layout &layout = layoutFor(width());
    if (layout.tops.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();

    // The list's rounded frame, as tall as tens of thousands of rows, cut to the exposed band.
    const qreal radius = 12;
    const QRectF frame = cutToRepaint(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), exposed, radius);
    painter.setClipRect(exposed);
    painter.setPen(QPen(theme::white(0.15), 1.2));
    painter.setBrush(theme::white(0.05));
    painter.drawRoundedRect(frame, radius, radius);

    const TaskDrag &drag = m_section.drag();
    const TaskListModel &model = m_section.model();
    // Widened by a gap on both sides because a row's drop line lies outside its box: an exposed
    // strip between two rows must still reach the row that paints the line.
    const auto [first, last] = rowsIn(exposed.adjusted(0, -rowSpacing, 0, rowSpacing));
    for (int row = first; row <= last; ++row) {
        const QRect box = rowRect(row);
        m_painter.paint(painter, box, lookOf(row), stateOf(row));
        const DropIndicator indicator = drag.indicatorFor(row, model.item(row).id);
        if (indicator != DropIndicator::none) {
            // Both cases fall on the same two pixels of a gap. For a row ending at 41 and the next
            // starting at 46, below gives 41 + 2 and above gives 46 - 3, both 43.
            const int y = indicator == DropIndicator::above ? box.top() - 3 : box.bottom() + 2;
            painter.fillRect(QRect(box.left() + indicatorInset, y, box.width() - 2 * indicatorInset, 2),
                             theme::highlight());
        }
    }

    // The dragged row follows the pointer over a glass backing.
    if (const QRect ghost = ghostRect(); ghost.isValid()) {
        painter.setOpacity(1);
        GlassSurface surface{theme::alertFill(), theme::white(0.2), 10, 1};
        surface.paint(painter, ghost);
        TaskRowState state = stateOf(*m_pressRow);
        state.opacity = 1;
        m_painter.paint(painter, ghost, lookOf(*m_pressRow), state);
    }
}

QRect TaskListView::ghostRect() const
{
    // A model reset in mid-drag clears m_pressRow while m_dragging stays set, so both are checked
    // before the row is used.
    if (!m_dragging || !m_pressRow || *m_pressRow >= rowCount())
        return {};
    QRect ghost = rowRect(*m_pressRow);
    // Keeps the pointer at the spot of the row where it was pressed: pressed at 50 in a row with
    // top 46, the copy's top is 116 when the pointer is at 120. The bounds hold the copy inside
    // the list.
    ghost.moveTop(qBound(0, m_dragPoint.y() - (m_pressPoint.y() - ghost.top()), height() - ghost.height()));
    return ghost;
}

void TaskListView::dragChanged()
{
    // What shows the drag now: the dragged copy, the dimmed row and the line
    // with the row it marks; what showed it before is cleared as well.
    QRect shown = ghostRect();
    const TaskDrag &drag = m_section.drag();
    for (const std::optional<qsizetype> row : {drag.dragSourceIndex(), drag.currentHoverIndex()}) {
        if (row && *row < rowCount())
            shown |= rowRect(int(*row)).adjusted(0, -rowSpacing, 0, rowSpacing);
    }
    // The area of the step before has to be part of this repaint, or its copy and line would stay
    // on screen; only then is it replaced.
    update(m_dragShown | shown);
    m_dragShown = shown;
}

void TaskListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At another width the rows wrap otherwise, and the hint follows.
    if (event->oldSize().width() != width())
        updateGeometry();
    update();
}

// Stores what the pointer is over and repaints the row left and the row entered. Moves within the
// same part of a row return early, without a repaint.
void TaskListView::setHover(std::optional<int> row, bool onCheckbox)
{
    if (row == m_hoverRow && onCheckbox == m_hoverCheckbox)
        return;
    if (m_hoverRow)
        update(rowRect(*m_hoverRow));
    m_hoverRow = row;
    m_hoverCheckbox = onCheckbox;
    if (row)
        update(rowRect(*row));
    setCursor(onCheckbox ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TaskListView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        m_dragGlobal = event->globalPosition().toPoint();
        dragTo(point);
        return;
    }
    // A drag starts only from a press on a row outside its checkbox, and only past the platform's
    // drag distance, so a slightly unsteady click still opens the row.
    if ((event->buttons() & Qt::LeftButton) && m_pressRow && !m_pressOnCheckbox
        && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        m_dragGlobal = event->globalPosition().toPoint();
        m_section.beginDrag(*m_pressRow);
        setHover(std::nullopt, false);
        dragTo(point);
        return;
    }
    const std::optional<int> row = rowAt(point);
    setHover(row, row && !m_section.model().hidesCheckmarks() && checkboxRect(*row).contains(point));
}

void TaskListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    m_keyboardFocus = false;
    m_pressPoint = point;
    m_pressRow = rowAt(point);
    m_pressOnCheckbox = m_pressRow && !m_section.model().hidesCheckmarks() && checkboxRect(*m_pressRow).contains(point);
    if (m_pressRow)
        setCurrent(*m_pressRow);
}

// Ends a drag or completes a click. A click counts only when released on the row it was pressed
// on, and then on the checkbox if it began there, otherwise on the row's text.
void TaskListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_dragging) {
        endDrag(point);
        return;
    }
    // Takes the pressed row out before the section acts on it, so that no later move can start a
    // drag from this press.
    const std::optional<int> pressed = std::exchange(m_pressRow, std::nullopt);
    if (!pressed || rowAt(point) != pressed)
        return;
    if (m_pressOnCheckbox) {
        if (checkboxRect(*pressed).contains(point))
            m_section.toggleRow(*pressed);
    } else if (m_painter.textRect(rowRect(*pressed), m_section.model().hidesCheckmarks()).contains(point)) {
        m_section.tapRow(*pressed);
    }
}

// One step of a drag, from a mouse move or from the scroll timer. Where no row is near, the
// section keeps the row it was last told of.
void TaskListView::dragTo(const QPoint &point)
{
    m_dragPoint = point;
    if (const std::optional<int> row = rowNear(point))
        m_section.dragEnter(*row);
    dragChanged();
    autoScroll();
}

void TaskListView::endDrag(const QPoint &point)
{
    // Cleared before the section is told, so that repaints it sets off no longer find a dragged
    // copy.
    m_dragging = false;
    m_pressRow.reset();
    if (m_autoScroll)
        m_autoScroll->cancel();
    // A release away from the rows ends the drag without a move.
    if (const std::optional<int> row = rowNear(point))
        m_section.drop(*row);
    else
        m_section.cancelDrag();
    dragChanged();
}

QScrollArea *TaskListView::scrollArea() const
{
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(widget))
            return area;
    }
    return nullptr;
}

// Scrolls while the pointer is held near the viewport's top or bottom edge. In a viewport 400
// high, y below 28 scrolls up and y above 372 scrolls down, 12 pixels every 16 ms.
void TaskListView::autoScroll()
{
    QScrollArea *area = scrollArea();
    if (!area || !m_dragging)
        return;
    const int y = area->viewport()->mapFromGlobal(m_dragGlobal).y();
    const int step = y < autoScrollMargin ? -autoScrollStep
                                          : (y > area->viewport()->height() - autoScrollMargin ? autoScrollStep : 0);
    if (step == 0) {
        if (m_autoScroll)
            m_autoScroll->cancel();
        return;
    }
    // The timer's own dragTo comes back here on each tick, so a running timer is left alone rather
    // than started again.
    if (m_autoScroll && m_autoScroll->isActive())
        return;
    m_autoScroll = Clock::current().repeating(std::chrono::milliseconds(16), this, [this, step] {
        QScrollArea *scrolled = scrollArea();
        if (!scrolled || !m_dragging) {
            m_autoScroll->cancel();
            return;
        }
        QScrollBar *bar = scrolled->verticalScrollBar();
        const int before = bar->value();
        bar->setValue(before + step);
        // The bar did not move, so it is at the end of its range.
        if (bar->value() == before) {
            m_autoScroll->cancel();
            return;
        }
        // The list moves under a pointer that may be still and sends no event. Mapping the kept
        // global position again gives the row now beneath it.
        dragTo(mapFromGlobal(m_dragGlobal));
    });
}

void TaskListView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_dragging)
        setHover(std::nullopt, false);
}

// Moves the current row, repaints the old and the new one, and tells screen readers when the view
// has focus. The row must exist in the model.
void TaskListView::setCurrent(int row)
{
    if (row == m_current)
        return;
    if (m_current >= 0)
        update(rowRect(m_current));
    m_current = row;
    update(rowRect(row));
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(int(paintedChildren(QString()).indexOf(paintedKey(row, rowPart))));
        QAccessible::updateAccessibility(&focus);
    }
}

void TaskListView::keyPressEvent(QKeyEvent *event)
{
    const int count = m_section.model().rowCount();
    if (count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    int next = m_current;
    m_keyboardFocus = true;
    // Alt with an arrow moves the row itself, where a drag would.
    if (event->modifiers() == Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const int by = event->key() == Qt::Key_Up ? -1 : 1;
        // The current row follows the moved item, so that repeated presses carry the same item
        // further.
        if (m_current >= 0 && m_section.moveRow(m_current, by))
            setCurrent(m_current + by);
        return;
    }
    switch (event->key()) {
    // With no current row, -1, Up and Down both lead to row 0.
    case Qt::Key_Up: next = qMax(0, m_current - 1); break;
    case Qt::Key_Down: next = qMin(count - 1, m_current + 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = count - 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_current >= 0)
            m_section.tapRow(m_current);
        return;
    case Qt::Key_Space:
        if (m_current >= 0)
            m_section.toggleRow(m_current);
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    setCurrent(next);
    if (QScrollArea *area = scrollArea()) {
        const QRect row = rowRect(next);
        const QPoint center = mapTo(area->widget(), row.center());
        // ensureVisible works on a point with margins. Half the height plus the padding brings the
        // whole row into view: 15 + 12 for a row of 30.
        area->ensureVisible(center.x(), center.y(), 0, row.height() / 2 + listPadY);
    }
}

void TaskListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus gained by a click or from code shows no ring until a key is pressed.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (m_current < 0 && m_section.model().rowCount() > 0)
        setCurrent(0);
    else if (m_current >= 0)
        update(rowRect(m_current));
}

void TaskListView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_current >= 0)
        update(rowRect(m_current));
}

// Finds the rows by two binary searches over the tops. For a rectangle wholly inside a gap first
// ends up one past last, so that loops from first to last do nothing; an empty list gives 0 and
// -1.
std::pair<int, int> TaskListView::rowsIn(const QRect &rect) const
{
    const Layout &layout = layoutFor(width());
    const auto after = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(), rect.top());
    int first = std::max(0, int(after - layout.tops.cbegin()) - 1);
    if (first < layout.tops.size() && layout.tops[first] + layout.heights[first] < rect.top())
        ++first;
    const auto end = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(), rect.bottom());
    return {first, int(end - layout.tops.cbegin()) - 1};
}

// Called for each step of a row's animation, with the item's id because its row number may have
// changed since the animation began.
void TaskListView::updateRow(const QString &id)
{
    // An animating row is one in view: look among those.
    const auto [first, last] = rowsIn(visibleRegion().boundingRect());
    const TaskListModel &model = m_section.model();
    for (int row = first; row <= last; ++row) {
        if (model.item(row).id == id) {
            update(rowRect(row).adjusted(0, -rowSpacing, 0, rowSpacing));
            return;
        }
    }
}

int TaskListView::paintedRowCount() const
{
    return m_section.model().rowCount();
}

QString TaskListView::paintedRowKey(int row) const
{
    return m_section.model().item(row).id;
}

QStringList TaskListView::paintedParts(int) const
{
    return {rowPart};
}

// The checkbox is offered as a child of its row, and not at all while checkmarks are hidden, in
// step with paintedPart.
QStringList TaskListView::paintedPartsInside(int, const QString &part) const
{
    if (part != rowPart || m_section.model().hidesCheckmarks())
        return {};
    return {checkPart};
}

std::pair<int, int> TaskListView::offeredRows() const
{
    // The rows in view, as a lazy list offers them.
    return rowsIn(visibleRegion().boundingRect());
}

std::optional<int> TaskListView::paintedRowOf(const QString &part, const QString &rowKey) const
{
    if (part != rowPart && part != checkPart)
        return std::nullopt;
    return m_section.model().rowOf(rowKey);
}

std::optional<PaintedControl> TaskListView::paintedPart(int row, const QString &part) const
{
    const TaskListModel &model = m_section.model();
    const bool isRow = part == rowPart;
    if (!isRow && model.hidesCheckmarks())
        return std::nullopt;
    const Item &item = model.item(row);
    PaintedControl control;
    control.name = nameOf(row);
    if (isRow) {
        control.role = QAccessible::ListItem;
        control.description = rowDescription(lookOf(row));
        control.rect = rowRect(row);
        control.focused = hasFocus() && m_current == row;
    } else {
        control.role = QAccessible::CheckBox;
        control.rect = checkboxRect(row);
        control.checkable = true;
        control.checked = isDoneInRow(item, model.isTransientCompleted(row));
    }
    return control;
}

// Leads to the same section calls as a click or a key, so assistive tools act on a row just as the
// mouse does.
void TaskListView::pressPaintedPart(int row, const QString &part)
{
    if (part == rowPart)
        m_section.tapRow(row);
    else
        m_section.toggleRow(row);
}

} // namespace wenu
