/*
 * Paints a month of days in one widget and puts a header with the title and two arrows over it.
 * Nothing about the dates is stored here: the grid and the view read them from the host on each
 * use, and send hovers, taps and month steps back to it. The grid's own state is the day that has
 * keyboard focus. After the host changes its state it has to call refresh(), which brings the
 * title, the height and the painting up to date.
 */
#include "screens/rangecalendar/RangeCalendarView.h"

#include "panel/controls/MonthDayGrid.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr qreal marker = 26;
constexpr int daysPerWeek = 7;
const QString dayPrefix = QStringLiteral("day:");

} // namespace

RangeCalendarGrid::RangeCalendarGrid(RangeCalendarHost &host, const QColor &highlight, QWidget *parent)
    : QWidget(parent)
    , m_section(host)
    , m_highlight(highlight)
{
    installPaintedControlsAccessibility();
    setAccessibleName(QStringLiteral("Calendar"));
    // Without tracking, move events arrive only while a button is held, and the range preview
    // could not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int RangeCalendarGrid::dayCount() const
{
    return m_section.calendar().dayCount(m_section.calendarDates().displayedMonth);
}

int RangeCalendarGrid::heightForWidth(int) const
{
    // The width plays no part: the height follows from the weeks of the displayed month, so it can
    // change from one month to the next.
    return monthGridHeight(m_section.calendar().grid(m_section.calendarDates().displayedMonth));
}

QSize RangeCalendarGrid::sizeHint() const
{
    return QSize(daysPerWeek * 34, heightForWidth(0));
}

QRect RangeCalendarGrid::dayRect(int day) const
{
    return monthDayCellRect(m_section.calendar().grid(m_section.calendarDates().displayedMonth), day, width());
}

std::optional<int> RangeCalendarGrid::dayAt(const QPoint &point) const
{
    return monthDayAt(m_section.calendar().grid(m_section.calendarDates().displayedMonth), point, width());
}

void RangeCalendarGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintWeekdayLetters(painter, width());

    const bool selecting = m_section.calendar().isSelectingRange();
    const QColor highlight = m_highlight;
    const MonthGrid grid = m_section.calendar().grid(m_section.calendarDates().displayedMonth);
    for (const QList<int> &week : grid) {
        for (const int day : week) {
            // Values below 1 are the blanks of the grid, outside the month.
            if (day < 1)
                continue;
            const QRectF cell = dayRect(day);
            const CalendarDayLook look = dayLook(m_section.dayMarks(day), selecting);
            const QRectF box(cell.center() - QPointF(marker / 2, marker / 2), QSizeF(marker, marker));
            const qreal radius = theme::radius::dayCell;
            // Resets the pen that the previous day's outline, focus ring or number left behind, so
            // the fills below get no edge.
            painter.setPen(Qt::NoPen);
            if (look.hoverPreview) {
                painter.setBrush(theme::faded(highlight, 0.2));
                painter.drawRoundedRect(box, radius, radius);
            }
            if (look.rangeBody) {
                painter.setBrush(theme::faded(highlight, 0.3));
                painter.drawRoundedRect(box, radius, radius);
            }
            switch (look.mark) {
            case CalendarDayLook::Mark::chosen: painter.setBrush(highlight); break;
            case CalendarDayLook::Mark::hoverEnd: painter.setBrush(theme::faded(highlight, 0.6)); break;
            case CalendarDayLook::Mark::hoverFill: painter.setBrush(theme::white(0.1)); break;
            case CalendarDayLook::Mark::todayOutline:
                painter.setPen(QPen(highlight, 1.5));
                painter.setBrush(Qt::NoBrush);
                break;
            case CalendarDayLook::Mark::none: painter.setBrush(Qt::NoBrush); break;
            }
            const bool outlined = look.mark == CalendarDayLook::Mark::todayOutline;
            // The outline's pen is 1.5 wide and centred on its path; moving the path in by half of
            // that, 0.75, keeps the stroke inside the marker box.
            if (look.mark != CalendarDayLook::Mark::none)
                painter.drawRoundedRect(outlined ? box.adjusted(0.75, 0.75, -0.75, -0.75) : box, radius, radius);
            if (hasFocus() && m_focusDay == day) {
                painter.setPen(QPen(theme::accent(0.8), 1));
                painter.setBrush(Qt::NoBrush);
                // The ring lies one point outside the 26 point marker, so it stays visible around
                // a chosen day; the radius grows by the same point to keep the corners parallel.
                painter.drawRoundedRect(box.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
            }
            const bool white = look.chosen || look.mark == CalendarDayLook::Mark::hoverEnd;
            painter.setFont(theme::font(12, look.chosen ? QFont::DemiBold : QFont::Normal));
            painter.setPen(white ? theme::white() : theme::white(look.numberOpacity));
            painter.drawText(cell, Qt::AlignCenter, QString::number(day));
        }
    }
}

void RangeCalendarGrid::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<int> day = dayAt(event->position().toPoint());
    setCursor(day ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Between days this is nullopt, which clears the hover just as leaving the widget does.
    m_section.hoverDay(day);
}

void RangeCalendarGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<int> day = dayAt(event->position().toPoint())) {
        // Set before the tap, so that a repaint caused by the host already has the focus on this
        // day.
        m_focusDay = *day;
        m_section.tapDay(*day);
    }
}

void RangeCalendarGrid::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // No move event reports the pointer's exit, so the last hovered day would otherwise stay lit.
    m_section.hoverDay(std::nullopt);
}

void RangeCalendarGrid::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -daysPerWeek; break;
    case Qt::Key_Down: step = daysPerWeek; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focusDay > 0)
            m_section.tapDay(m_focusDay);
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    // Clamped to the month, so the arrows never change it: in a month of 31 days, Down from 28
    // gives 35 and lands on 31, and Left from 1 stays on 1.
    m_focusDay = qBound(1, m_focusDay + step, dayCount());
    update();
}

void RangeCalendarGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus day is 0 until first use, and may be 31 from a longer month when this one has 30
    // days; both start again at 1.
    if (m_focusDay < 1 || m_focusDay > dayCount())
        m_focusDay = 1;
    update();
}

void RangeCalendarGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

QStringList RangeCalendarGrid::paintedChildren(const QString &parentKey) const
{
    // The days are direct children of the grid and have no children of their own.
    if (!parentKey.isEmpty())
        return {};
    QStringList keys;
    for (int day = 1; day <= dayCount(); ++day)
        keys.append(dayPrefix + QString::number(day));
    return keys;
}

std::optional<PaintedControl> RangeCalendarGrid::paintedControl(const QString &key) const
{
    if (!key.startsWith(dayPrefix))
        return std::nullopt;
    // toInt() gives 0 for text that is not a number, and the range check below turns that away
    // along with days past the month's end.
    const int day = key.mid(dayPrefix.size()).toInt();
    if (day < 1 || day > dayCount())
        return std::nullopt;
    const RangeCalendarDates dates = m_section.calendarDates();
    const QDate date = m_section.calendar().dateOfDay(day, dates.displayedMonth).date();
    PaintedControl control;
    control.role = QAccessible::Button;
    control.name = QLocale().toString(date, QLocale::LongFormat);
    control.rect = dayRect(day);
    control.checkable = true;
    // Follows the painted look, so both ends of a range, a single day and a pending first tap
    // count as checked, but the days between the ends do not.
    control.checked = dayLook(m_section.dayMarks(day), m_section.calendar().isSelectingRange()).chosen;
    control.focused = hasFocus() && m_focusDay == day;
    return control;
}

void RangeCalendarGrid::pressPaintedControl(const QString &key)
{
    const int day = key.mid(dayPrefix.size()).toInt();
    if (day >= 1 && day <= dayCount())
        m_section.tapDay(day);
}

// The host is kept by reference and must outlive the view. It is also read during construction, by
// the refresh() at the end, so its calendar and dates have to be ready before the view is made.
RangeCalendarView::RangeCalendarView(RangeCalendarHost &host, const QColor &highlight, QWidget *parent)
    : QWidget(parent)
    , m_section(host)
    , m_previous(chevronLabel(QStringLiteral("chevron.left"), 12, 0.8))
    , m_title(new TextLabel(QString(), theme::text::heading, Qt::white))
    , m_next(chevronLabel(QStringLiteral("chevron.right"), 12, 0.8))
    , m_grid(new RangeCalendarGrid(host, highlight))
{
    m_previous->setAccessibleName(QStringLiteral("Previous month"));
    m_next->setAccessibleName(QStringLiteral("Next month"));
    for (SymbolButton *button : {m_previous, m_next})
        button->setFocusPolicy(Qt::TabFocus);
    onClick(m_previous, [this] { m_section.changeMonth(-1); });
    onClick(m_next, [this] { m_section.changeMonth(1); });
    m_title->setAlignment(Qt::AlignCenter);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(4 - 6, 0, 4 - 6, 0); // the chevrons carry 6 points of room
    header->addWidget(m_previous);
    header->addStretch();
    header->addWidget(m_title);
    header->addStretch();
    header->addWidget(m_next);
    // Made with this as parent, the column becomes the widget's layout; the buttons, title and
    // grid, created without a parent, get one through it and are deleted with the view.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addLayout(header);
    column->addWidget(m_grid);
    refresh();
}

QString RangeCalendarView::monthTitle() const
{
    return m_title->text();
}

void RangeCalendarView::refresh()
{
    m_title->setText(m_section.calendar().monthTitle(m_section.calendarDates().displayedMonth));
    // A month can need more or fewer weeks than the last one, so the layout must ask for the
    // height again; update() alone would repaint at the old size.
    m_grid->updateGeometry();
    m_grid->update();
}

} // namespace wenu
