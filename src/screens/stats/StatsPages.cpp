/*
 * Builds the two statistics pages and joins each to its own view logic. Each maker creates a card,
 * the column around it, the page around the column and the view as the page's child, then hands
 * them to one shared binding. From there clicks travel from the column's controls into the view,
 * and the view's changed signal brings figures and state back to the column and the page. The
 * binding connects everything and shows the page once before it asks the view to load.
 */
#include "screens/stats/StatsPages.h"

#include "screens/stats/FocusScoreCard.h"
#include "screens/stats/PeriodNavigator.h"
#include "screens/stats/PriorityCard.h"
#include "screens/stats/StatsChartSection.h"
#include "screens/stats/StatsChoiceRow.h"
#include "screens/stats/StatsColumn.h"
#include "screens/stats/StatsPage.h"
#include "screens/stats/logic/TaskStatsView.h"
#include "screens/stats/logic/WorkSessionStatsView.h"

namespace wenu {

namespace {

// Joins a page to its view: the clicks go to the view, and whatever the view
// changes shows, the page's own card through showOwnCard.
template <typename View>
void bindPage(StatsPage *page, StatsColumn *column, View *view, std::function<void()> showOwnCard)
{
    // The row reports only a position, which is looked up in allCases, so the choices the view
    // offers must stand in that same order. The metrics below follow the same rule.
    QObject::connect(column->ranges(), &StatsChoiceRow::chosen, view,
                     [view](int index) { view->selectTimeRange(allCases<StatsTimeRange>().value(index)); });
    PeriodNavigator *navigator = column->chartSection()->navigator();
    QObject::connect(navigator, &PeriodNavigator::previousRequested, view, [view] { view->goToPreviousPeriod(); });
    QObject::connect(navigator, &PeriodNavigator::nextRequested, view, [view] { view->goToNextPeriod(); });
    QObject::connect(column->chartSection()->metrics(), &StatsChoiceRow::chosen, view,
                     [view](int index) { view->selectMetric(allCases<typename View::ChartMetric>().value(index)); });
    // Kept in a variable because it runs both on each change and once by hand for the first state.
    const auto show = [page, column, view, showOwnCard = std::move(showOwnCard)] {
        // The figures first, so the cards hold them before they first show.
        if (view->screenState() == StatsScreenState::content) {
            // In any other state this is skipped: the column and the card keep what they last
            // held, and only the page's state moves on.
            column->showFigures(view->rangeChoices(), view->periodLabel(), view->canGoForward(), view->chart(),
                                view->metricChoices(), view->comparisonCards(), view->personalBests());
            showOwnCard();
        }
        page->showState(view->screenState());
    };
    QObject::connect(view, &View::changed, page, show);
    show();
    // Comes last, so that even a load that finishes at once finds changed connected.
    view->loadStats();
}

} // namespace

StatsPage *makeTaskStatsPage(StatsSource &source, std::function<void()> onBack, QWidget *parent,
                             StatsCalendarSource calendar)
{
    auto *priorities = new PriorityCard;
    // The column needs the number of metrics now, before there is a view to supply the choices.
    auto *column = new StatsColumn(priorities, int(allCases<TaskChartMetric>().size()));
    auto *page = new StatsPage(QStringLiteral("Task Stats"),
                               {QStringLiteral("checklist"), QStringLiteral("No task data yet"),
                                QStringLiteral("Complete some tasks to see your stats!")},
                               column, std::move(onBack), parent);
    // The page has to exist first, as it is the view's parent and deletes it.
    auto *view = new TaskStatsView(source, std::move(calendar), page);
    bindPage(page, column, view, [priorities, view] { priorities->setRows(view->priorityRows()); });
    return page;
}

StatsPage *makeWorkSessionStatsPage(StatsSource &source, std::function<void()> onBack, QWidget *parent,
                                    StatsCalendarSource calendar)
{
    auto *focus = new FocusScoreCard;
    auto *column = new StatsColumn(focus, int(allCases<SessionChartMetric>().size()));
    auto *page = new StatsPage(QStringLiteral("Session Stats"),
                               {QStringLiteral("chart.bar.xaxis"), QStringLiteral("No session data yet"),
                                QStringLiteral("Complete some work sessions to see your stats!")},
                               column, std::move(onBack), parent);
    auto *view = new WorkSessionStatsView(source, std::move(calendar), page);
    bindPage(page, column, view, [focus, view] {
        // Without a score the card keeps the data it had.
        if (const std::optional<FocusScoreData> score = view->focusScore())
            focus->setData(*score);
    });
    return page;
}

} // namespace wenu
