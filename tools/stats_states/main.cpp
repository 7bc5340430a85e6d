/*
 * Renders the task and the work session statistics off screen into PNG files as tall as their
 * content. The sample year is built once from a fixed calendar, and each scene copies what it
 * needs into a source of its own. The page helper then creates the page, lets it load, changes
 * range or metric through the view found inside the page, and saves it. Fixed time, zone, locale
 * and font keep the pictures comparable between machines.
 */
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsPage.h"
#include "screens/stats/StatsPages.h"
#include "screens/stats/fake/FakeStatsSource.h"
#include "screens/stats/fake/StatsSampleData.h"
#include "screens/stats/logic/TaskStatsView.h"
#include "screens/stats/logic/WorkSessionStatsView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>

#include <cstdio>
#include <functional>

// Saves both statistics pages in each state as DIR/stats-<state>-<suffix>.png
// (run it once at 100 % and once under QT_SCALE_FACTOR=2), every card showing:
// the picture is as tall as the page's content.
using namespace wenu;

namespace {

// Loading, layout and repaint follow one another through the event queue, so a single round could
// stop halfway.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The page on the panel's glass, a margin of dark desktop around it.
bool save(StatsPage &page, const QString &path)
{
    // Measures before it draws: the page is first laid out at its normal size, because the height
    // of the content is known only once the texts are wrapped at a width of 320.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(320, 720);
    page.show();
    settle();
    // Content of 1400 gives a page of 320 x 1400 and, with the margin, a picture of 336 x 1416 at
    // scale 1. Short pages keep 720.
    const int height = std::max(720, page.scrollArea()->widget()->sizeHint().height());
    page.resize(320, height);
    // The new height has to reach the scroll area and its cards before they are drawn.
    settle();
    const qreal scale = page.devicePixelRatioF();
    QPixmap picture((page.size() + QSize(16, 16)) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(11, 12, 16));
    {
        // This painter must be gone before render() paints on the same pixmap, hence the block.
        QPainter painter(&picture);
        painter.fillRect(QRect(QPoint(8, 8), page.size()), theme::glassTint());
    }
    // Just the children are drawn, so the page's background does not hide the glass colour.
    page.render(&picture, QPoint(8, 8), QRegion(), QWidget::DrawChildren);
    const bool saved = picture.save(path);
    if (!saved)
        std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
    return saved;
}

// Odd input: a very long name in mixed scripts, done the most minutes.
Item oddTask(const StatsCalendar &calendar)
{
    Item task{};
    task.id = QStringLiteral("odd");
    task.name = QStringLiteral("Ship 🚀 the release — שחרור הגרסה ") + QString(10000, QLatin1Char('x'));
    task.type = ItemType::task;
    task.complete = true;
    task.expectedMinutes = 900;
    // Created and planned on the calendar's own day, so the task falls into the current period.
    task.createdAt = calendar.now;
    task.calendarDate = calendar.startOfDay(calendar.today());
    task.priority = Priority::high;
    return task;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    theme::installApplicationFont();
    // Set before a page exists, so that dates and numbers are not written in the language of the
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption out("out", "Folder of the pictures.", "DIR");
    QCommandLineOption suffix("suffix", "Ends every file name, e.g. 100 or 200.", "TEXT", "100");
    parser.addOption(out);
    parser.addOption(suffix);
    parser.process(app);
    AnimatedValue::setAnimationsEnabled(false);

    const QDir folder(parser.value(out).isEmpty() ? QStringLiteral(".") : parser.value(out));
    const auto path = [&](const char *state) {
        return folder.filePath(QStringLiteral("stats-%1-%2.png").arg(state, parser.value(suffix)));
    };
    // A Wednesday afternoon in Berlin, so the pictures stay the same from day to day.
    const StatsCalendar calendar{QDateTime(QDate(2026, 3, 18), QTime(15, 0), QTimeZone("Europe/Berlin")).toUTC(),
                                 QTimeZone("Europe/Berlin"), Qt::Monday};
    // Captured by value, so the page can call it at any time without depending on this scope.
    const auto fixedCalendar = [calendar] { return calendar; };
    const QList<Item> yearOfTasks = sampleYearOfTasks(calendar);
    const QList<WorkSessionWithDetails> yearOfSessions = sampleYearOfSessions(calendar);
    bool ok = true;

    using Maker = StatsPage *(*)(StatsSource &, std::function<void()>, QWidget *, StatsCalendarSource);
    // Runs one scene. The source is stocked before the page is made, because the page may start
    // loading at once; the first settle lets that load end, so arrange works on a page with data,
    // and the second shows what arrange changed.
    const auto page = [&](const char *state, Maker make, const std::function<void(FakeStatsSource &)> &stock,
                          const std::function<void(StatsPage &)> &arrange) {
        FakeStatsSource source;
        stock(source);
        StatsPage *shown = make(
            source, [] {}, nullptr, fixedCalendar);
        settle();
        arrange(*shown);
        settle();
        ok = save(*shown, path(state)) && ok;
        // The page has no parent, so it is deleted by hand, and inside this scope because it
        // refers to the source declared above.
        delete shown;
    };
    const auto tasks = [&](FakeStatsSource &source) { source.storedTasks = yearOfTasks; };
    const auto sessions = [&](FakeStatsSource &source) { source.storedSessions = yearOfSessions; };
    const auto nothing = [](FakeStatsSource &) {};
    // Keeps the load from finishing, so the page stays in its loading state.
    const auto held = [](FakeStatsSource &source) { source.holdsLoads = true; };
    const auto asIs = [](StatsPage &) {};
    // findChild returns null when the page has no such view, so this one is for task pages and
    // sessionView for session pages.
    const auto taskView = [](StatsPage &shown) { return shown.findChild<TaskStatsView *>(); };
    const auto sessionView = [](StatsPage &shown) { return shown.findChild<WorkSessionStatsView *>(); };

    page("tasks-loading", &makeTaskStatsPage, held, asIs);
    page("tasks-week", &makeTaskStatsPage, tasks, asIs);
    page("tasks-month", &makeTaskStatsPage, tasks, [&](StatsPage &shown) {
        taskView(shown)->selectTimeRange(StatsTimeRange::month);
        taskView(shown)->selectMetric(TaskChartMetric::tasksCreated);
    });
    // The range is chosen before going back, so that the step is a month and not a week.
    page("tasks-past-month", &makeTaskStatsPage, tasks, [&](StatsPage &shown) {
        taskView(shown)->selectTimeRange(StatsTimeRange::month);
        taskView(shown)->goToPreviousPeriod();
    });
    page("tasks-none", &makeTaskStatsPage, nothing, asIs);
    // The odd task is put in front of the normal year, which shows whether its long name pushes
    // the other rows aside.
    page(
        "tasks-odd-names", &makeTaskStatsPage,
        [&](FakeStatsSource &source) { source.storedTasks = QList<Item>{oddTask(calendar)} + yearOfTasks; }, asIs);
    page("sessions-loading", &makeWorkSessionStatsPage, held, asIs);
    page("sessions-week", &makeWorkSessionStatsPage, sessions, asIs);
    page("sessions-month", &makeWorkSessionStatsPage, sessions, [&](StatsPage &shown) {
        sessionView(shown)->selectTimeRange(StatsTimeRange::month);
        sessionView(shown)->selectMetric(SessionChartMetric::distractions);
    });
    page("sessions-none", &makeWorkSessionStatsPage, nothing, asIs);
    return ok ? 0 : 1;
}
