#pragma once

#include "screens/stats/logic/StatsNavigation.h"
#include "screens/stats/logic/StatsScreenData.h"
#include "screens/stats/logic/WorkSessionStats.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {

class StatsSource;

// The work-session statistics screen's logic. It loads the newest sessions
// when the screen opens and, by date, the sessions of the shown period and the
// one before it, so that a period beyond the newest sessions is counted whole;
// then it computes the figures and makes every text, value and choice the
// screen shows. Widgets show it and forward input. Main thread only.
class WorkSessionStatsView : public QObject
{
    Q_OBJECT

public:
    using TimeRange = StatsTimeRange;
    using ChartMetric = SessionChartMetric;
    using CalendarSource = std::function<StatsCalendar()>;

    // How many of the newest sessions the personal bests and runs look at,
    // besides those of the periods shown.
    static constexpr qint64 recentSessionLimit = 100;

    // source must outlive the view; the calendar is read at each computation
    // (by default the system's zone and week on the current clock).
    explicit WorkSessionStatsView(StatsSource &source, CalendarSource calendar = {}, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const std::optional<WorkSessionStats> &stats() const { return m_stats; }
    StatsScreenState screenState() const;
    TimeRange selectedTimeRange() const { return m_navigation.range(); }
    int periodOffset() const { return m_navigation.offset(); }
    ChartMetric selectedMetric() const { return m_metric; }
    bool canGoForward() const { return m_navigation.canGoForward(); }
    QString periodLabel() const;

    // Run when the screen appears: loads, then computes.
    QCoro::Task<> loadStats();
    // Computes again from the sessions held.
    void recomputeStats();
    // A period not read yet is read first; the figures shown until then stay.
    void selectTimeRange(TimeRange range);
    void goToPreviousPeriod();
    void goToNextPeriod();
    void selectMetric(ChartMetric metric);

    // The sessions the figures count: those read by date and, outside the
    // days read, the newest ones; newest first.
    QList<WorkSessionWithDetails> countedSessions() const;

    QList<StatsChoice> rangeChoices() const;
    QList<StatsChoice> metricChoices() const;
    std::optional<StatsChartData> chart() const;
    QList<ComparisonCardData> comparisonCards() const;
    std::optional<FocusScoreData> focusScore() const;
    QList<PersonalBestRow> personalBests() const;

Q_SIGNALS:
    void changed();

private:
    // Reads the shown period and the one before it unless they were read.
    // False when a later read took over, which then computes.
    QCoro::Task<bool> readShownPeriods();
    QCoro::Task<> showPeriod();
    bool wasRead(const DaySpan &days) const;
    void keepRead(const DaySpan &days, const QList<WorkSessionWithDetails> &sessions, const LocalDays &local);

    StatsSource &m_source;
    CalendarSource m_calendar;
    StatsNavigation m_navigation;
    ChartMetric m_metric = ChartMetric::hoursWorked;
    bool m_isLoading = true;
    std::optional<WorkSessionStats> m_stats;
    // The zone the figures were counted in, for the dates of the bests.
    QTimeZone m_zone;
    QList<DaySpan> m_readDays;
    QList<WorkSessionWithDetails> m_readSessions;
    quint64 m_readTicket = 0;
};

} // namespace wenu
