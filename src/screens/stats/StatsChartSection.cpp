/*
 * Stacks the period navigation, the chart or a text in its place, and the metric selector on one
 * painted panel. The setters hand their data on to the child widgets, and setChart also decides
 * which of the two middle widgets shows.
 */
#include "screens/stats/StatsChartSection.h"

#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/stats/PeriodNavigator.h"
#include "screens/stats/StatsChoiceRow.h"
#include "screens/stats/StatsLineChart.h"
#include "screens/stats/StatsLook.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace wenu {

StatsChartSection::StatsChartSection(int metricCount, QWidget *parent)
    : QWidget(parent)
    , m_navigator(new PeriodNavigator(this))
    , m_chart(new StatsLineChart(this))
    , m_noData(new TextLabel(QStringLiteral("No data for this period"), theme::text::detail, theme::white(0.5), this))
    , m_metrics(new StatsChoiceRow(QStringLiteral("Chart metric"), metricCount, StatsChoiceButton::metricLook(), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_noData->setAlignment(Qt::AlignCenter);
    // As tall as the chart it stands in for, 140 + 22 = 162, so swapping the two keeps the card's
    // height and the selector's place.
    m_noData->setFixedHeight(StatsLineChart::chartHeight + StatsLineChart::headroom);
    m_noData->hide();

    auto *column = new QVBoxLayout(this);
    const int padding = statslook::cardPadding;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);
    column->addWidget(m_navigator);
    // The chart's headroom over its plot is the navigation's 16 points of room.
    column->addWidget(m_chart);
    column->addWidget(m_noData);
    column->addWidget(m_metrics);
}

void StatsChartSection::setPeriod(const QString &caption, bool canGoForward)
{
    m_navigator->setPeriod(caption, canGoForward);
}

void StatsChartSection::setChart(const std::optional<StatsChartData> &chart)
{
    // One of the two is hidden whenever the other shows. Without a value the hidden chart keeps
    // its last data.
    m_noData->setVisible(!chart);
    m_chart->setVisible(chart.has_value());
    if (chart)
        m_chart->setData(*chart);
}

void StatsChartSection::setMetrics(const QList<StatsChoice> &metrics)
{
    m_metrics->setChoices(metrics);
}

void StatsChartSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    statslook::paintPanel(painter, rect(), 12, 0.06, 0.1);
}

} // namespace wenu
