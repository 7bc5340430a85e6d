#pragma once

#include "screens/tasks/TaskRowLook.h"

#include <QFont>
#include <QHash>
#include <QRect>

#include <utility>

class QPainter;

namespace wenu {

// What a row shows besides its item.
struct TaskRowState
{
    bool hideCheckmark = false;
    bool isEditing = false;
    bool done = false;
    bool rowHovered = false;
    bool checkboxHovered = false;
    bool focused = false;
    qreal strikeProgress = 0;
    qreal opacity = 1; // the fade-out and the dimming of a dragged row
};

// Lays out and paints one task row: the checkbox, the name in up to two lines
// with its priority mark, estimate and recurrence symbol, and the project tag
// with the subtask badge under it. Measuring remembers which names fit on one
// line, so laying out thousands of rows measures each name once.
class TaskRowPainter
{
public:
    TaskRowPainter();

    int height(const TaskRowLook &look, int width, bool hideCheckmark) const;
    void paint(QPainter &painter, const QRect &row, const TaskRowLook &look, const TaskRowState &state) const;

    QRect checkboxRect(const QRect &row) const;
    // The name and meta lines: what takes taps.
    QRect textRect(const QRect &row, bool hideCheckmark) const;

private:
    int marksWidth(const TaskRowLook &look) const;
    int nameWidth(const TaskRowLook &look, int width, bool hideCheckmark) const;
    int nameLines(const QString &name, int available) const;
    void paintCheckbox(QPainter &painter, const QRect &box, const TaskRowState &state) const;
    int paintTag(QPainter &painter, const QString &text, const QColor &fill, int x, int y, int maxRight) const;

    QFont m_nameFont;
    QFont m_estimateFont;
    QFont m_tagFont;
    int m_nameLine;
    int m_tagHeight;
    // Whether a name fits on one line of a given width.
    mutable QHash<std::pair<QString, int>, bool> m_fits;
};

} // namespace wenu
