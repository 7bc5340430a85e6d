/*
 * Draws a segmented switch with one button per filter mode and keeps the current mode's button
 * lit. A press does not move the selection: it sets the pressed button's checked state back to
 * match the current mode and calls the callback, and the light moves once setCurrentMode is
 * called. The container paints the shared background and outline, and the buttons paint their
 * fill, focus ring and text over it.
 */
#include "screens/tasks/TaskFilterPicker.h"

#include "panel/controls/PlainButton.h"
#include "panel/theme/Theme.h"
#include "screens/tasks/TaskEditorControls.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace wenu {

// One part of the picker: its mode's name, lit while selected.
class TaskFilterPart : public PlainButton
{
public:
    TaskFilterPart(TaskFilterMode mode, QWidget *parent)
        : PlainButton(parent, 0)
        , m_mode(mode)
    {
        setText(rawValue(mode));
        setAccessibleName(text());
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setPaintsOwnFocusRing();
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    TaskFilterMode mode() const { return m_mode; }
    // The outer parts round their outer corners, as the picker's outline does.
    void setRoundedSides(bool left, bool right)
    {
        m_roundLeft = left;
        m_roundRight = right;
    }

    QSize sizeHint() const override
    {
        // Must be the font that paintEvent sets, or the measured width would not match the drawn
        // text.
        const QFontMetrics metrics(theme::font(12, QFont::Medium));
        return QSize(metrics.horizontalAdvance(text()) + 16, metrics.height() + 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // Squares off the inner corners by uniting the rounded shape with a plain rectangle. In a
        // first part 100 wide the rectangle covers 50 to 100, so only the left corners stay round;
        // in the last it covers 0 to 50, and a middle part is covered whole.
        QPainterPath square;
        const qreal half = width() / 2.0;
        square.addRect(QRectF(m_roundLeft ? half : 0, 0,
                              m_roundLeft && m_roundRight ? 0 : (m_roundLeft || m_roundRight ? half : width()),
                              height()));
        shape = shape.united(square);
        if (isChecked())
            painter.fillPath(shape, theme::highlight(0.3));
        else if (isHovering())
            painter.fillPath(shape, theme::white(0.08));
        if (hasFocus()) {
            painter.setPen(QPen(theme::accent(0.7), 1));
            painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        painter.setFont(theme::font(12, QFont::Medium));
        painter.setPen(isChecked() ? theme::white() : theme::white(isHovering() ? 0.8 : 0.6));
        painter.drawText(rect(), Qt::AlignCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 4));
    }

private:
    TaskFilterMode m_mode;
    bool m_roundLeft = false;
    bool m_roundRight = false;
};

TaskFilterPicker::TaskFilterPicker(std::function<void(TaskFilterMode)> onSelect, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Filter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const TaskFilterMode mode : allCases<TaskFilterMode>()) {
        auto *part = new TaskFilterPart(mode, this);
        // A press shows the state's choice, not the button's own toggling.
        onToggle(part, [this, part, onSelect](bool) {
            // The checked state is put back before the callback runs, so a setCurrentMode made
            // inside the callback has the last word.
            showChecked(part, part->mode() == m_mode);
            if (onSelect)
                onSelect(part->mode());
        });
        row->addWidget(part, 1);
        m_parts.append(part);
    }
    // The loop has added a part for each mode, so first and last exist; the middle part keeps its
    // corners square.
    m_parts.first()->setRoundedSides(true, false);
    m_parts.last()->setRoundedSides(false, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // m_mode already holds this value, but no part is checked until this call.
    setCurrentMode(TaskFilterMode::incomplete);
}

QAbstractButton *TaskFilterPicker::part(TaskFilterMode mode) const
{
    for (TaskFilterPart *part : m_parts) {
        if (part->mode() == mode)
            return part;
    }
    return nullptr;
}

void TaskFilterPicker::setCurrentMode(TaskFilterMode mode)
{
    m_mode = mode;
    for (TaskFilterPart *part : std::as_const(m_parts))
        showChecked(part, part->mode() == mode);
    update();
}

void TaskFilterPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inward puts the one pixel wide outline on whole pixels, so it is drawn sharp
    // and is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, theme::white(0.06));
    painter.setPen(QPen(theme::white(0.1), 1));
    painter.drawPath(shape);
}

} // namespace wenu
