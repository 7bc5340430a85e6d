// The work-session history over a busy month read from the devstack as the
// program reads it: 5,000 sessions in one month (about 160 a day, with tasks,
// distractions and milestones), the section on screen in the panel's
// scrolling column. Each round chooses the whole month on the calendar, then
// one day, and waits until the cards show. It prints how long each choice took
// to show and the main thread's longest event delivery meanwhile (wall and
// thread CPU time): the longest the interface could not draw a frame. Goal:
// none over 16.7 ms.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/session_history_read_bench [--sessions 5000] [--rounds 5]

#include "backend/auth/InMemorySessionStore.h"
#include "backend/service/SupabaseService.h"
#include "bench/FrameTime.h"
#include "bench/MonotonicMicroseconds.h"
#include "bench/PanelColumnWindow.h"
#include "model/IsoDateTime.h"
#include "panel/theme/Animation.h"
#include "screens/history/WorkSessionsSection.h"
#include "screens/history/WorkSessionsSectionWidget.h"
#include "screens/history/fake/FakeSessionHistory.h"
#include "support/AwaitTask.h"
#include "support/Devstack.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QThread>
#include <QTimeZone>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace wenu;
using wenu::bench::nowMicroseconds;

namespace {

// The seeded sessions, the chosen dates and the section all use this one zone, so a session's day
// in the table and its day on the calendar are counted alike.
const QTimeZone berlin("Europe/Berlin");
const QDate firstDay(2026, 3, 1);

// Records the longest event delivery on the main thread while recording.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // notify() measures nothing while this is false, so the set-up and the first load in main
    // leave no trace in the figures.
    bool recording = false;
    double longestWallMs = 0;
    double longestCpuMs = 0;
    int overAFrame = 0;
    // What got the longest delivery: the receiver's class and the event's type.
    QByteArray longestWhat;

    void start()
    {
        longestWallMs = longestCpuMs = 0;
        overAFrame = 0;
        recording = true;
    }

    // A handler may send further events, which come through here again; those pass straight
    // through, and their time counts once, in the outermost delivery. The thread test stands first
    // because Qt calls notify() on other threads too, and these must not touch the unlocked
    // fields.
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread() || !recording || m_depth > 0)
            return QApplication::notify(receiver, event);
        // Taken before the delivery, because handling the event can destroy the receiver, as a
        // deferred delete does.
        const QByteArray what =
            QByteArray(receiver->metaObject()->className()) + ' ' + QByteArray::number(int(event->type()));
        ++m_depth;
        const qint64 start = nowMicroseconds();
        const double cpu = bench::threadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        const double wallMs = double(nowMicroseconds() - start) / 1000.0;
        const double cpuMs = bench::threadCpuMs() - cpu;
        --m_depth;
        // Compared before the next line raises longestWallMs; after it, no delivery could be
        // longer and the name would never be stored.
        if (wallMs > longestWallMs)
            longestWhat = what;
        longestWallMs = std::max(longestWallMs, wallMs);
        // Kept apart from the wall time, so the two maxima may come from different deliveries. A
        // wall time far above the CPU time means that the thread was waiting or had been
        // preempted.
        longestCpuMs = std::max(longestCpuMs, cpuMs);
        overAFrame += wallMs > 16.7;
        return result;
    }

private:
    int m_depth = 0;
};

// The history's source on the signed-in service, as the program's is on its
// state; the calendar as the stand-in keeps it.
class StoreSessionHistory : public FakeSessionHistory
{
public:
    // Keeps a reference, so the service must outlive this source; main declares the service first.
    explicit StoreSessionHistory(SupabaseService &service)
        : m_service(service)
    { }

    // The dates come by value because a coroutine's frame keeps its own parameters across a
    // suspension, while a reference could dangle by then. A month without sessions is a success
    // with an empty list; a QString is returned for a failure alone.
    QCoro::Task<Outcome<QList<WorkSessionWithDetails>, QString>> sessionsStartedBetween(QDateTime from,
                                                                                        QDateTime to) override
    {
        ServiceResult<QList<WorkSessionWithDetails>> result =
            co_await m_service.fetchWorkSessionsStartedBetween(std::move(from), std::move(to));
        if (!result)
            co_return QStringLiteral("Failed to load work sessions: ") + result.error().localizedDescription();
        co_return std::move(result).value();
    }

private:
    SupabaseService &m_service;
};

// Sessions spread over the month from 6:00 Berlin time, a third named, with
// up to three tasks, two distractions and a milestone each.
void seed(const Devstack &dev, const Devstack::User &user, int sessions)
{
    const int days = firstDay.daysInMonth();
    const QJsonArray item = dev.sql(QStringLiteral("INSERT INTO public.items (user_id, type, name) "
                                                   "VALUES (?::uuid, 'task', 'Write the report') RETURNING id::text"),
                                    {user.id});
    const QString itemId = item.first().toObject().value(QStringLiteral("id")).toString();
    // Rounded up, so that the last place in a day still fits: 5,000 sessions over 31 days give
    // 5030 / 31 = 162.
    const int perDay = (sessions + days - 1) / days;
    // n % days picks the day and n / days the place in it, with starts spread over 16 hours. At
    // 162 a day the step is 57600 / 162 = 355 seconds in whole numbers. Session 100 falls on day
    // index 7, the 8th, at place 3, so it starts 1,065 seconds after 6:00, at 6:17:45. Lengths run
    // from 600 to 3,540 seconds. The values are bound by position, which is why days appears
    // twice.
    dev.sql(QStringLiteral("INSERT INTO public.work_sessions (user_id, name, start_time, end_time, duration_seconds) "
                           "SELECT ?::uuid, CASE WHEN n % 3 = 0 THEN 'Deep work, part ' || n END, s, "
                           "       s + (600 + 60 * (n % 50)) * interval '1 second', 600 + 60 * (n % 50) "
                           "FROM generate_series(0, ?::int - 1) AS n, "
                           "LATERAL (SELECT ?::timestamptz + (n % ?::int) * interval '1 day' "
                           "        + (n / ?::int) * (16 * 3600 / ?::int) * interval '1 second' AS s) t"),
            {user.id, sessions, QDateTime(firstDay, QTime(6, 0), berlin).toUTC().toString(Qt::ISODate), days, days,
             perDay});
    // The start's minute decides the number of tasks, from none to three, so the data is the same
    // on each run. A start at 05:17:45 UTC is minute 317 of its day, and 317 % 4 = 1 gives one
    // task; whole days can be left out because 1,440 divides by 4.
    dev.sql(QStringLiteral("INSERT INTO public.work_session_tasks (work_session_id, item_id, duration_seconds, "
                           "completed_at) SELECT s.id, ?::uuid, 120, s.start_time + k * interval '2 minutes' "
                           "FROM public.work_sessions s, generate_series(1, 3) AS k "
                           "WHERE s.user_id = ?::uuid AND k <= (extract(epoch FROM s.start_time)::bigint / 60) % 4"),
            {itemId, user.id});
    // The same minute taken modulo 3 gives none to two distractions: 317 % 3 = 2 gives two, at 120
    // and 240 seconds. Both end well inside the shortest session of 600 seconds.
    dev.sql(QStringLiteral("INSERT INTO public.work_session_distractions (work_session_id, description, "
                           "timestamp_seconds, duration_seconds) SELECT s.id, 'Chat', 120 * k, 45 "
                           "FROM public.work_sessions s, generate_series(1, 2) AS k "
                           "WHERE s.user_id = ?::uuid AND k <= (extract(epoch FROM s.start_time)::bigint / 60) % 3"),
            {user.id});
    dev.sql(QStringLiteral("INSERT INTO public.work_session_notifications (work_session_id, message, "
                           "timestamp_seconds) SELECT s.id, 'One minute in', 60 FROM public.work_sessions s "
                           "WHERE s.user_id = ?::uuid"),
            {user.id});
}

QDateTime dayOf(int day)
{
    // Days count from 1. Noon keeps the date the same in UTC and stays clear of the clock change
    // in the night of 29 March.
    return QDateTime(firstDay.addDays(day - 1), QTime(12, 0), berlin);
}

struct Shown
{
    double ms = 0; // from the choice to the cards painted
    double longestWallMs = 0;
    double longestCpuMs = 0;
    int overAFrame = 0;
    qsizetype sessions = 0;
    QByteArray longestWhat;
};

// Chooses the dates and waits until the section shows what the read gave.
Shown choose(TimedApplication &app, StoreSessionHistory &source, WorkSessionsSection &section,
             const RangeCalendarDates &dates)
{
    // Clears the figures of the previous choice, so that the result covers this one alone.
    app.start();
    const qint64 start = nowMicroseconds();
    // This is a direct call, not an event delivery: work done inside it counts in the time to
    // show, but not in the longest delivery unless it sends events itself. The loop below waits
    // only if the section is already loading when this returns.
    source.setCalendarDates(dates);
    // Gives up after 120 seconds; the status is then still loading and the check below ends the
    // program.
    while (section.status() == WorkSessionsSection::Status::loading && nowMicroseconds() - start < 120'000'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The frame that shows the cards.
    QCoreApplication::processEvents();
    // The frame is flushed before the clock is read and while recording is still on, so the
    // painting counts in both figures.
    bench::flushFrame();
    const double ms = double(nowMicroseconds() - start) / 1000.0;
    app.recording = false;
    if (section.status() != WorkSessionsSection::Status::loaded) {
        std::fprintf(stderr, "the read failed: %s\n", qPrintable(section.messageText()));
        std::exit(1);
    }
    return {ms, app.longestWallMs, app.longestCpuMs, app.overAFrame, section.sessions().size(), app.longestWhat};
}

// Takes a copy, so sorting leaves the caller's list in its order. Of five values it gives the
// third, and of four also the third, the upper of the two middle ones. The list must not be empty,
// which main ensures with at least one round.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("sessions"), QStringLiteral("Sessions in the month."), QStringLiteral("n"),
                      QStringLiteral("5000")});
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds of month and day."), QStringLiteral("n"),
                      QStringLiteral("5")});
    parser.process(app);
    // Text that is not a number becomes 0 and is raised to 1, so a mistyped option runs the
    // smallest case instead of stopping.
    const int sessionCount = std::clamp(parser.value(QStringLiteral("sessions")).toInt(), 1, 100000);
    const int rounds = std::clamp(parser.value(QStringLiteral("rounds")).toInt(), 1, 100);
    AnimatedValue::setAnimationsEnabled(false);
    qputenv("TZ", "Europe/Berlin");

    Devstack dev;
    const Devstack::User user = dev.createUser(QStringLiteral("history@example.test"));
    seed(dev, user, sessionCount);
    // Declared before the service, which gets a pointer to it, and so destroyed after it.
    InMemorySessionStore store;
    BackendSettings backend;
    backend.backendUrl = dev.baseUrl().toString();
    backend.anonKey = dev.anonKey();
    SupabaseService service(backend, &store);
    if (const auto signedIn = awaitTask(service.signIn(user.email, user.password)); !signedIn) {
        std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(signedIn.error().description()));
        return 1;
    }

    StoreSessionHistory source(service);
    source.setCalendarExpanded(true);
    const RangeCalendarDates month{dayOf(1), dayOf(firstDay.daysInMonth()), dayOf(1)};
    // With 5,000 sessions the 12th holds 161 of them: 5000 = 161 * 31 + 9, and the nine left over
    // go to the first nine days.
    const RangeCalendarDates day{dayOf(12), std::nullopt, dayOf(1)};
    // The section starts on the day, so the first timed choice, the month, is already a change.
    // Month and day then alternate, and no timed choice repeats the one before it.
    source.setCalendarDates(day);
    WorkSessionsSection section(source, {}, Clock::current(), berlin);
    auto *history = new WorkSessionsSectionWidget(section);
    bench::PanelColumnWindow window(history);
    window.showAndSettle();
    // The first load is waited for untimed; otherwise its events would run into the first choice's
    // figures.
    while (section.status() == WorkSessionsSection::Status::loading)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // A high load makes the wall times less telling. It prints -1.0 when the system gives no
    // value.
    std::printf("%d sessions in March 2026, %d rounds, load average %.1f\n", sessionCount, rounds, [] {
        double load = 0;
        return ::getloadavg(&load, 1) == 1 ? load : -1.0;
    }());
    std::printf("  choice      sessions   shown after   longest delivery (cpu)   deliveries over 16.7 ms   (the "
                "longest's receiver and event type)\n");
    std::vector<double> monthLongest, dayLongest, monthShown;
    for (int round = 0; round < rounds; ++round) {
        for (const bool wholeMonth : {true, false}) {
            const Shown shown = choose(app, source, section, wholeMonth ? month : day);
            std::printf("  %-9s   %8lld   %8.0f ms   %12.1f (%5.1f) ms   %d   (%s)\n",
                        wholeMonth ? "the month" : "a day", qlonglong(shown.sessions), shown.ms, shown.longestWallMs,
                        shown.longestCpuMs, shown.overAFrame, shown.longestWhat.constData());
            // Shows each row at once even when the output goes to a pipe.
            std::fflush(stdout);
            (wholeMonth ? monthLongest : dayLongest).push_back(shown.longestWallMs);
            if (wholeMonth)
                monthShown.push_back(shown.ms);
        }
    }
    // A median hides a single slow round, so the goal of no delivery over a frame has to be judged
    // by the rows above.
    std::printf("medians: the month shown after %.0f ms, its longest delivery %.1f ms; a day's %.1f ms (goal: "
                "none over 16.7 ms)\n",
                median(monthShown), median(monthLongest), median(dayLongest));
    return 0;
}
