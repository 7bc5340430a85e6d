#pragma once

#include "screens/stats/logic/StatsScreenData.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace wenu {

class ComparisonGrid;
class PersonalBestsCard;
class StatsChartSection;
class StatsChoiceRow;

// A statistics page's content, top to bottom: the range selector, the chart's
// card, the comparison cards, the page's own card and the personal bests.
class StatsColumn : public QWidget
{
    Q_OBJECT
public:
    // The column takes ownCard; the chart offers metricCount metrics.
    StatsColumn(QWidget *ownCard, int metricCount, QWidget *parent = nullptr);

    void showFigures(const QList<StatsChoice> &ranges, const QString &period, bool canGoForward,
                     const std::optional<StatsChartData> &chart, const QList<StatsChoice> &metrics,
                     const QList<ComparisonCardData> &cards, const QList<PersonalBestRow> &bests);

    StatsChoiceRow *ranges() const { return m_ranges; }
    StatsChartSection *chartSection() const { return m_chart; }
    ComparisonGrid *grid() const { return m_grid; }
    PersonalBestsCard *bests() const { return m_bests; }

private:
    StatsChoiceRow *m_ranges;
    StatsChartSection *m_chart;
    ComparisonGrid *m_grid;
    PersonalBestsCard *m_bests;
};

} // namespace wenu
