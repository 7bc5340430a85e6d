/*
 * Lays out the sections of a statistics page in one column and passes a full set of figures to
 * them in one call. The card given to the constructor takes part in the layout only; showFigures
 * does not fill it.
 */
#include "screens/stats/StatsColumn.h"

#include "screens/stats/ComparisonGrid.h"
#include "screens/stats/PersonalBestsCard.h"
#include "screens/stats/StatsChartSection.h"
#include "screens/stats/StatsChoiceRow.h"
#include "screens/stats/StatsLook.h"
#include "screens/stats/logic/StatsSelections.h"

#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr int footSpace = 60;

} // namespace

StatsColumn::StatsColumn(QWidget *ownCard, int metricCount, QWidget *parent)
    : QWidget(parent)
    , m_ranges(new StatsChoiceRow(QStringLiteral("Time range"), int(allCases<StatsTimeRange>().size()),
                                  StatsChoiceButton::rangeLook(), this))
    , m_chart(new StatsChartSection(metricCount, this))
    , m_grid(new ComparisonGrid(this))
    , m_bests(new PersonalBestsCard(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(statslook::pageInset);
    column->addWidget(m_ranges);
    column->addWidget(m_chart);
    column->addWidget(m_grid);
    // Joining the layout makes the card a child of this column, which then deletes it.
    column->addWidget(ownCard);
    column->addWidget(m_bests);
    column->addSpacing(footSpace - statslook::pageInset);
}

void StatsColumn::showFigures(const QList<StatsChoice> &ranges, const QString &period, bool canGoForward,
                              const std::optional<StatsChartData> &chart, const QList<StatsChoice> &metrics,
                              const QList<ComparisonCardData> &cards, const QList<PersonalBestRow> &bests)
{
    // The number of buttons is fixed at construction. A shorter list leaves the remaining buttons
    // as they were, and surplus choices are ignored.
    m_ranges->setChoices(ranges);
    m_chart->setPeriod(period, canGoForward);
    // An empty optional brings up the no-data text; the period and the metrics are set either way.
    m_chart->setChart(chart);
    m_chart->setMetrics(metrics);
    m_grid->setCards(cards);
    m_bests->setRows(bests);
}

} // namespace wenu
