/*
 * Joins a header button, a month grid and a revealing card into one date field that keeps two
 * dates apart: the selected one and the month on display. Header clicks go through toggle, the
 * chevrons through stepMonth, and both end in showMonth, which refreshes grid and title together.
 * A day click stores the date, announces it and closes the card.
 */
#include "panel/controls/GlassDatePicker.h"

#include "base/Clock.h"
#include "panel/controls/GlassCard.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/MonthDayGrid.h"
#include "panel/controls/RevealingContent.h"
#include "panel/controls/SymbolButton.h"
#include "panel/format/DateText.h"
#include "panel/format/MonthGrid.h"
#include "panel/theme/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace wenu {

GlassDatePicker::GlassDatePicker(const QDateTime &selectedDate, const QColor &accentColor, QWidget *parent)
    : QWidget(parent)
    , m_selected(selectedDate)
    , m_accent(accentColor)
    , m_displayedMonth(Clock::current().now().toLocalTime())
    , m_header(new GlassHeaderButton(accentColor, this))
    , m_previous(chevronLabel("chevron.left", 11, 0.7))
    , m_next(chevronLabel("chevron.right", 11, 0.7))
    , m_title(new QLabel)
    , m_grid(new MonthDayGrid(accentColor))
{
    m_header->setLeadingSymbol("calendar");

    m_title->setFont(theme::font(13, QFont::Medium));
    m_title->setStyleSheet("color: white; background: transparent;");
    m_title->setAlignment(Qt::AlignCenter);
    auto *monthHeader = new QHBoxLayout;
    monthHeader->setContentsMargins(4, 0, 4, 0);
    monthHeader->addWidget(m_previous);
    monthHeader->addWidget(m_title, 1);
    monthHeader->addWidget(m_next);

    auto *card = new GlassCard(theme::white(0.08), theme::white(0.15));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    cardLayout->setSpacing(8);
    cardLayout->addLayout(monthHeader);
    cardLayout->addWidget(m_grid);

    m_reveal = revealBelow(this, m_header, card, 4);

    connect(m_header, &QAbstractButton::clicked, this, &GlassDatePicker::toggle);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { stepMonth(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { stepMonth(1); });
    connect(m_grid, &MonthDayGrid::dayClicked, this, [this](const QDateTime &date) {
        // The date is stored before the signal goes out, so a listener that reads selectedDate()
        // already gets the new day.
        setSelectedDate(date);
        Q_EMIT selectedDateChanged(date);
        setExpanded(false);
    });
    showMonth(m_displayedMonth);
    syncHeader();
}

// Emits nothing, so an owner can write its value back without starting a loop. The displayed month
// stays where it is until the next opening.
void GlassDatePicker::setSelectedDate(const QDateTime &date)
{
    m_selected = date;
    m_grid->setSelectedDate(date);
    syncHeader();
}

QString GlassDatePicker::monthTitle() const
{
    return monthTitleText(m_displayedMonth.toLocalTime().date());
}

void GlassDatePicker::toggle()
{
    setExpanded(!m_expanded);
    // Months browsed during an earlier opening are dropped here; closing leaves the display
    // untouched.
    if (m_expanded)
        showMonth(m_selected);
}

void GlassDatePicker::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_header->setOpen(expanded);
    m_reveal->setExpanded(expanded);
}

void GlassDatePicker::stepMonth(int months)
{
    // Stepping starts from the displayed month, not the selected date, so repeated clicks keep
    // moving and the selection does not change.
    showMonth(addMonthsClamped(m_displayedMonth, months));
}

void GlassDatePicker::showMonth(const QDateTime &month)
{
    m_displayedMonth = month;
    m_grid->setDisplayedMonth(month);
    // The grid is handed the selection again with each month, so its mark follows m_selected
    // whichever month is shown.
    m_grid->setSelectedDate(m_selected);
    m_title->setText(monthTitle());
}

void GlassDatePicker::syncHeader()
{
    m_header->setCaption(mediumDateText(m_selected.toLocalTime().date()), Qt::white);
}

} // namespace wenu
