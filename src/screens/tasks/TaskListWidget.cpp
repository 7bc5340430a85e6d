/*
 * Stacks the filter panel, the task list and the empty message in one column and shows those that
 * fit the section's state. Choices in the picker and the calendar go straight to the section; its
 * changed signal then runs sync, which reads everything back. The widgets hold no state of their
 * own that sync would have to merge.
 */
#include "screens/tasks/TaskListWidget.h"

#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/rangecalendar/RangeCalendarView.h"
#include "screens/tasks/TaskFilterPicker.h"
#include "screens/tasks/TaskListSection.h"
#include "screens/tasks/TaskListView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

namespace {

// A rounded box behind a part of the section.
class RoundedBox : public QWidget
{
public:
    RoundedBox(const QColor &fill, const QColor &outline, qreal lineWidth)
        : m_fill(fill)
        , m_outline(outline)
        , m_lineWidth(lineWidth)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so half the line's width is kept free on each side: 0.6
        // for a line of 1.2. Without it the outline would be cut at the widget's edge.
        const qreal inset = m_lineWidth / 2;
        painter.setPen(QPen(m_outline, m_lineWidth));
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
    }

private:
    QColor m_fill;
    QColor m_outline;
    qreal m_lineWidth;
};

} // namespace

// The children are made without a parent and get one when they are added to a layout installed on
// a widget, which then owns them. The picker's callback holds the section by reference, so the
// section has to outlive this widget.
TaskListWidget::TaskListWidget(TaskListSection &section, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
    , m_filterPanel(new RoundedBox(theme::white(0.06), theme::white(0.1), 1))
    , m_picker(new TaskFilterPicker([&section](TaskFilterMode mode) { section.selectFilterMode(mode); }))
    , m_calendar(new RangeCalendarView(section, theme::highlight()))
    , m_list(new TaskListView(section))
    , m_empty(new RoundedBox(theme::white(0.05), theme::white(0.15), 1.2))
    , m_emptyText(new TextLabel(QString(), theme::text::body, theme::white(0.6)))
{
    auto *panel = new QVBoxLayout(m_filterPanel);
    panel->setContentsMargins(12, 12, 12, 12);
    panel->setSpacing(12);
    panel->addWidget(m_picker);
    panel->addWidget(m_calendar);

    m_emptyText->setWordWrap(true);
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(16, 12, 16, 12);
    empty->addWidget(m_emptyText);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_filterPanel);
    column->addWidget(m_list);
    column->addWidget(m_empty);

    connect(&section, &TaskListSection::changed, this, &TaskListWidget::sync);
    // Runs last: it takes the state from before the connection, and setVisible(true) on a widget
    // without a parent would open it as a window.
    sync();
}

QString TaskListWidget::emptyStateText() const
{
    return m_emptyText->text();
}

// Safe to run repeatedly, as it sets each part from the section's present state. The list and the
// empty box are never shown together, since both follow isEmpty().
void TaskListWidget::sync()
{
    m_filterPanel->setVisible(m_section.isFilterPanelOpen());
    m_picker->setCurrentMode(m_section.filterMode());
    m_calendar->setVisible(m_section.showsCalendar());
    m_calendar->refresh();
    m_list->setVisible(!m_section.isEmpty());
    m_empty->setVisible(m_section.isEmpty());
    m_emptyText->setText(m_section.emptyStateText());
}

} // namespace wenu
