#pragma once

#include "screens/stats/logic/StatsScreenData.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace wenu {

class PeriodNavigator;
class StatsChoiceRow;
class StatsLineChart;

// The chart's card: the period navigation, the line chart (or "No data for
// this period" in its place) and the metric selector under it.
class StatsChartSection : public QWidget
{
    Q_OBJECT
public:
    StatsChartSection(int metricCount, QWidget *parent = nullptr);

    void setPeriod(const QString &caption, bool canGoForward);
    void setChart(const std::optional<StatsChartData> &chart);
    void setMetrics(const QList<StatsChoice> &metrics);

    PeriodNavigator *navigator() const { return m_navigator; }
    StatsLineChart *chart() const { return m_chart; }
    QLabel *noData() const { return m_noData; }
    StatsChoiceRow *metrics() const { return m_metrics; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PeriodNavigator *m_navigator;
    StatsLineChart *m_chart;
    QLabel *m_noData;
    StatsChoiceRow *m_metrics;
};

} // namespace wenu
