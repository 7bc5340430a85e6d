#pragma once

#include <QColor>
#include <QDateTime>
#include <QWidget>

class QLabel;

namespace wenu {

class GlassHeaderButton;
class MonthDayGrid;
class RevealingContent;
class SymbolButton;

// The date field of the panel's forms: a glass header with the bound date that
// opens an inline month calendar; clicking a day sets 00:00 of that day and
// closes the calendar. Opening always shows the bound date's month.
class GlassDatePicker : public QWidget
{
    Q_OBJECT
public:
    GlassDatePicker(const QDateTime &selectedDate, const QColor &accentColor, QWidget *parent = nullptr);

    QDateTime selectedDate() const { return m_selected; }
    void setSelectedDate(const QDateTime &date);
    bool isExpanded() const { return m_expanded; }
    QDateTime displayedMonth() const { return m_displayedMonth; }
    // "MMMM yyyy" in the user's language.
    QString monthTitle() const;

    GlassHeaderButton *header() const { return m_header; }
    MonthDayGrid *dayGrid() const { return m_grid; }
    SymbolButton *previousMonthButton() const { return m_previous; }
    SymbolButton *nextMonthButton() const { return m_next; }

Q_SIGNALS:
    void selectedDateChanged(const QDateTime &date);

private:
    void toggle();
    void setExpanded(bool expanded);
    void stepMonth(int months);
    void showMonth(const QDateTime &month);
    void syncHeader();

    QDateTime m_selected;
    QColor m_accent;
    bool m_expanded = false;
    QDateTime m_displayedMonth;
    GlassHeaderButton *m_header;
    SymbolButton *m_previous;
    SymbolButton *m_next;
    QLabel *m_title;
    MonthDayGrid *m_grid;
    RevealingContent *m_reveal;
};

} // namespace wenu
