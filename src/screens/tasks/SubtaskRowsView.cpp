/*
 * Paints the subtasks one row each and turns a click on a checkbox, or a press of its painted
 * control, into SubtaskList::toggleSubtask. The view holds no copy of the data: sizing, painting,
 * hit testing and the accessible parts read the list afresh, and its changed signal brings a new
 * layout and a repaint. rowRect and checkboxRect give the geometry these share, so a change there
 * moves what is drawn, what reacts and what is announced together.
 */
#include "screens/tasks/SubtaskRowsView.h"

#include "panel/format/DurationText.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/tasks/SubtaskList.h"
#include "screens/tasks/TaskRowLook.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace wenu {

namespace {

constexpr int rowHeight = 22;
constexpr int rowSpacing = 6;
constexpr int checkboxSide = 14;
const QString subtaskPart = QStringLiteral("subtask");

// The day is taken after the change to local time, since an instant near midnight can fall on
// another day in the zone it was stored in. An item without a date gives an empty text, which the
// painting skips.
QString dueText(const Item &item)
{
    return item.calendarDate ? QLocale().toString(item.calendarDate->toLocalTime().date(), QStringLiteral("MMM d"))
                             : QString();
}

} // namespace

SubtaskRowsView::SubtaskRowsView(SubtaskList &subtasks, QWidget *parent)
    : QWidget(parent)
    , m_subtasks(subtasks)
{
    installPaintedControlsAccessibility();
    addPaintedControlsKeyboard(this);
    setAccessibleName(QStringLiteral("Subtasks"));
    // Without tracking, move events come while a button is held, and the cursor would not change
    // on a plain hover.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&subtasks, &SubtaskList::changed, this, [this] {
        // The height follows the number of rows and the vertical policy is fixed, so the layout
        // has to ask for the size again before a repaint is enough.
        updateGeometry();
        update();
    });
}

QSize SubtaskRowsView::sizeHint() const
{
    const int count = int(m_subtasks.subtasks().size());
    // There is one gap fewer than rows: three rows take 3 * 22 + 2 * 6 = 78. qMax keeps an empty
    // list at 0, where the gaps would otherwise count as -6.
    return QSize(200, count * rowHeight + qMax(0, count - 1) * rowSpacing);
}

QRect SubtaskRowsView::rowRect(int row) const
{
    return QRect(0, row * (rowHeight + rowSpacing), width(), rowHeight);
}

QRect SubtaskRowsView::checkboxRect(int row) const
{
    const QRect box = rowRect(row);
    // QRect::center rounds down: row 0 spans 0 to 21 and its center is 10, so the box starts at 10
    // - 7 + 1 = 4 and ends at 17, with 4 pixels free above and below.
    return QRect(box.left() + 6, box.center().y() - checkboxSide / 2 + 1, checkboxSide, checkboxSide);
}

std::optional<int> SubtaskRowsView::checkboxAt(const QPoint &point) const
{
    for (int row = 0; row < m_subtasks.subtasks().size(); ++row) {
        // The area that reacts is 3 pixels larger on each side, 20 by 20, which still fits in the
        // row's 22, so the areas of two rows cannot overlap.
        if (checkboxRect(row).adjusted(-3, -3, 3, 3).contains(point))
            return row;
    }
    return std::nullopt;
}

void SubtaskRowsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont nameFont = theme::font(11);
    const QFont smallFont = theme::font(9);
    const QList<Item> &subtasks = m_subtasks.subtasks();
    for (int row = 0; row < subtasks.size(); ++row) {
        const Item &subtask = subtasks.at(row);
        const QRect box = rowRect(row);
        // The painter keeps its opacity from row to row, so it is set for each one, also back to
        // full.
        painter.setOpacity(m_subtasks.isToggling(subtask.id) ? 0.5 : 1.0);
        if (subtask.complete) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::systemGreen(0.05));
            painter.drawRoundedRect(box, 6, 6);
        }
        // The inset is half of the 1.2 pen, which keeps the outline inside checkboxRect.
        const QRectF check = QRectF(checkboxRect(row)).adjusted(0.6, 0.6, -0.6, -0.6);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(subtask.complete ? theme::systemGreen(0.8) : theme::white(0.3), 1.2));
        painter.drawRoundedRect(check, 4, 4);
        if (subtask.complete)
            paintSymbol(painter, QStringLiteral("checkmark"), check.adjusted(3, 3, -3, -3), theme::systemGreen(0.8),
                        QFont::Bold);

        // The trailing texts first, so the name takes what room is left.
        int right = box.right() - 6;
        painter.setFont(smallFont);
        painter.setPen(theme::white(0.4));
        const QFontMetrics small(smallFont);
        // The estimate goes to the right edge and the due day to its left. Each drawn text moves
        // the edge by its width and a gap of 8; a missing one takes no room.
        for (const QString &text :
             {subtask.expectedMinutes ? QStringLiteral("%1m").arg(*subtask.expectedMinutes) : QString(),
              dueText(subtask)}) {
            if (text.isEmpty())
                continue;
            const int width = small.horizontalAdvance(text);
            painter.drawText(QRect(right - width, box.top(), width, box.height()), Qt::AlignVCenter, text);
            right -= width + 8;
        }

        // QRect::right is the last pixel inside the box, so 1 is added before the gap of 8: the
        // box covers 6 to 19 and the name starts at 28.
        const int left = checkboxRect(row).right() + 1 + 8;
        painter.setFont(nameFont);
        painter.setPen(theme::white(subtask.complete ? 0.4 : 0.85));
        const QFontMetrics metrics(nameFont);
        // In a narrow row the trailing texts can pass the name's start; the width then stays at 0
        // instead of going negative.
        const QString name = elidedLine(nameFont, TaskRowLook::shownName(subtask.name), qMax(0, right - left));
        // The rectangle is as wide as the name shown, so the line through a complete subtask ends
        // with its text.
        const QRect text(left, box.top(), metrics.horizontalAdvance(name), box.height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
        if (subtask.complete)
            painter.fillRect(QRectF(text.left(), text.center().y() + 0.5, text.width(), 1), theme::systemGreen(0.6));
    }
}

void SubtaskRowsView::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(checkboxAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SubtaskRowsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<int> row = checkboxAt(event->position().toPoint()))
        m_subtasks.toggleSubtask(m_subtasks.subtasks().at(*row));
}

int SubtaskRowsView::paintedRowCount() const
{
    return int(m_subtasks.subtasks().size());
}

QString SubtaskRowsView::paintedRowKey(int row) const
{
    // The id stays with its subtask when rows are added or removed above it, which a row number
    // would not.
    return m_subtasks.subtasks().at(row).id;
}

QStringList SubtaskRowsView::paintedParts(int) const
{
    return {subtaskPart};
}

// Each row has a single part, its checkbox, so the part's name is not read. The row must be within
// the current list.
std::optional<PaintedControl> SubtaskRowsView::paintedPart(int row, const QString &) const
{
    const Item &subtask = m_subtasks.subtasks().at(row);
    PaintedControl control;
    control.role = QAccessible::CheckBox;
    control.name = TaskRowLook::shownName(subtask.name);
    QStringList details;
    if (subtask.calendarDate)
        details << dueText(subtask);
    if (subtask.expectedMinutes)
        details << formatCompactMinutes(*subtask.expectedMinutes);
    control.description = details.join(QStringLiteral(", "));
    control.rect = checkboxRect(row);
    control.checkable = true;
    control.checked = subtask.complete;
    control.enabled = !m_subtasks.isToggling(subtask.id);
    return control;
}

void SubtaskRowsView::pressPaintedPart(int row, const QString &)
{
    m_subtasks.toggleSubtask(m_subtasks.subtasks().at(row));
}

} // namespace wenu
