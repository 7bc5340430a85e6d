#pragma once

#include "screens/stats/logic/StatsNavigation.h"
#include "screens/stats/logic/StatsScreenData.h"
#include "screens/stats/logic/TaskStats.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {

class StatsSource;

// The task statistics screen's logic: it counts the tasks held as the screen
// opens and refreshes them behind the figures, computes the chosen period's
// figures and makes every text, value and choice the screen shows. Widgets
// show it and forward input. Main thread only.
class TaskStatsView : public QObject
{
    Q_OBJECT

public:
    using TimeRange = StatsTimeRange;
    using ChartMetric = TaskChartMetric;
    using CalendarSource = std::function<StatsCalendar()>;

    // source must outlive the view; the calendar is read at each computation
    // (by default the system's zone and week on the current clock).
    explicit TaskStatsView(StatsSource &source, CalendarSource calendar = {}, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const std::optional<TaskStats> &stats() const { return m_stats; }
    StatsScreenState screenState() const;
    TimeRange selectedTimeRange() const { return m_navigation.range(); }
    int periodOffset() const { return m_navigation.offset(); }
    ChartMetric selectedMetric() const { return m_metric; }
    bool canGoForward() const { return m_navigation.canGoForward(); }
    QString periodLabel() const;

    // Run when the screen appears: computes from the tasks held, then again
    // once they are refreshed.
    QCoro::Task<> loadStats();
    // Computes again from the tasks held, without a refresh.
    void recomputeStats();
    void selectTimeRange(TimeRange range);
    void goToPreviousPeriod();
    void goToNextPeriod();
    // Only the chart changes: the figures hold both series.
    void selectMetric(ChartMetric metric);

    QList<StatsChoice> rangeChoices() const;
    QList<StatsChoice> metricChoices() const;
    // Nothing while the shown series has no point.
    std::optional<StatsChartData> chart() const;
    QList<ComparisonCardData> comparisonCards() const;
    QList<PriorityRowData> priorityRows() const;
    QList<PersonalBestRow> personalBests() const;

Q_SIGNALS:
    void changed();

private:
    StatsSource &m_source;
    CalendarSource m_calendar;
    StatsNavigation m_navigation;
    ChartMetric m_metric = ChartMetric::tasksCompleted;
    bool m_isLoading = true; // until the screen appears
    std::optional<TaskStats> m_stats;
};

// The range selector's two buttons, Week then Month.
QList<StatsChoice> statsRangeChoices(StatsTimeRange selected);

} // namespace wenu
