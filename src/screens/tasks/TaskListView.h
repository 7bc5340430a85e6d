#pragma once

#include "base/Clock.h"
#include "panel/controls/PaintedList.h"
#include "screens/tasks/TaskRowPainter.h"

#include <QWidget>

#include <array>

#include <optional>

class QScrollArea;

namespace wenu {

class TaskListSection;

// The task rows, painted from the section's model into one rounded list that
// is as tall as its rows and lies in the panel's scrolling column: only the
// rows in view are painted. A press on a checkbox completes, a click on a row
// opens it, a drag moves it; the keyboard walks the rows (Return opens, Space
// completes). Rows and checkboxes are offered to screen readers.
class TaskListView : public QWidget, public PaintedList
{
    Q_OBJECT

public:
    explicit TaskListView(TaskListSection &section, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QRect rowRect(int row) const;
    QRect checkboxRect(int row) const;
    // The row under point; between two rows, none.
    std::optional<int> rowAt(const QPoint &point) const;
    int currentRow() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    int paintedRowCount() const override;
    QString paintedRowKey(int row) const override;
    QStringList paintedParts(int row) const override;
    QStringList paintedPartsInside(int row, const QString &part) const override;
    std::optional<PaintedControl> paintedPart(int row, const QString &part) const override;
    void pressPaintedPart(int row, const QString &part) override;
    std::pair<int, int> offeredRows() const override;
    // The model finds a row by its item's id.
    std::optional<int> paintedRowOf(const QString &part, const QString &rowKey) const override;

private:
    struct Layout
    {
        int width = -1;
        QList<int> tops;
        QList<int> heights;
        int total = 0;
    };

    // A row's look is made from its item when it is needed rather than kept for
    // every row: the item holds all of it, and the looks of 10,000 rows took a megabyte.
    TaskRowLook lookOf(int row) const;
    // Its name as the look has it, all a row's height needs besides its size.
    QString nameOf(int row) const;
    // The rows the view was last told of.
    int rowCount() const { return int(m_sizes.size()); }
    void rowsReset();
    void rowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void forgetLayouts();
    // Takes the heights of the rows first to last anew in the layouts known,
    // and lays the rows below out again where one changed; whether one did.
    bool refitLayouts(int first, int last);
    const Layout &layoutFor(int width) const;
    // The rows that meet rect, first to last; empty when none does.
    std::pair<int, int> rowsIn(const QRect &rect) const;
    // The row under point, a drop between rows counting for the nearer one.
    std::optional<int> rowNear(const QPoint &point) const;
    void setHover(std::optional<int> row, bool onCheckbox);
    void setCurrent(int row);
    void updateRow(const QString &id);
    void dragTo(const QPoint &point);
    // Repaints only what a step of the drag changed: the line, the dimmed row, the dragged copy.
    void dragChanged();
    QRect ghostRect() const;
    void endDrag(const QPoint &point);
    void autoScroll();
    QScrollArea *scrollArea() const;
    TaskRowState stateOf(int row) const;

    TaskListSection &m_section;
    TaskRowPainter m_painter;
    mutable QList<TaskRowPainter::RowSize> m_sizes; // one a row
    // The layout at the width shown and at the one the panel's layout last
    // asked about, which may differ for a moment.
    mutable std::array<Layout, 2> m_layouts;

    std::optional<int> m_hoverRow;
    bool m_hoverCheckbox = false;
    std::optional<int> m_pressRow;
    bool m_pressOnCheckbox = false;
    QPoint m_pressPoint;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QPoint m_dragGlobal;
    QRect m_dragShown; // what the last drag step painted
    int m_current = -1;
    // The current row is ringed only while the keyboard is in use.
    bool m_keyboardFocus = false;
    Clock::TimerPtr m_autoScroll;
};

} // namespace wenu
