// The full panel's work-session history over a busy month (2,000 sessions,
// about 65 a day): choosing a day, a week and the whole month on its
// calendar, then scrolling through the month's cards and moving the pointer
// over them. Run by hand, under Xvfb or on the offscreen platform:
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/session_history_bench [rounds]
// A choice is timed twice: by the section alone (the read answered from
// memory at once, the days' sessions kept), and as a frame of the section on
// screen (the same, the cards' model reset, laid out and the first screenful
// painted). Wall time counts the waits of a busy machine too; the thread's CPU
// time is the frame's own work. A frame at 60 Hz is 16.7 ms.

#include "base/ManualClock.h"
#include "bench/FrameTime.h"
#include "bench/PanelColumnWindow.h"
#include "panel/theme/Animation.h"
#include "screens/history/HistoryText.h"
#include "screens/history/WorkSessionListView.h"
#include "screens/history/WorkSessionsSection.h"
#include "screens/history/WorkSessionsSectionWidget.h"
#include "screens/history/fake/FakeSessionHistory.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace wenu;

namespace {

constexpr int sessionCount = 2000;
const QTimeZone berlin("Europe/Berlin");
// The month of the sessions; "now" is its last evening, so every day lies in the past.
const QDate firstDay(2026, 3, 1);
const QDateTime now(QDate(2026, 3, 31), QTime(22, 0), berlin);

using bench::FrameTime;

// Sessions as the store returns them (times in UTC), spread over the month's
// days from 6:00 on, some named, each with a few tasks and distractions.
QList<WorkSessionWithDetails> monthOfSessions()
{
    const int days = firstDay.daysInMonth();
    const int perDay = (sessionCount + days - 1) / days;
    QList<WorkSessionWithDetails> sessions;
    sessions.reserve(sessionCount);
    for (int i = 0; i < sessionCount; ++i) {
        const QDate day = firstDay.addDays(i % days);
        const int slot = i / days;
        WorkSession base;
        base.id = QStringLiteral("session-%1").arg(i);
        base.userId = QStringLiteral("ada");
        if (i % 3 == 0)
            base.name = QStringLiteral("Deep work on the quarterly report, part %1").arg(i);
        const qint64 seconds = 600 + 60 * (i % 50);
        base.startTime = QDateTime(day, QTime(6, 0), berlin).addSecs(qint64(slot) * 16 * 3600 / perDay).toUTC();
        base.endTime = base.startTime.addSecs(seconds);
        base.durationSeconds = seconds;
        base.createdAt = base.startTime;
        QList<WorkSessionTask> tasks;
        for (int t = 0; t < i % 4; ++t) {
            WorkSessionTask task;
            task.id = QStringLiteral("%1-task-%2").arg(base.id).arg(t);
            task.workSessionId = base.id;
            task.itemId = QStringLiteral("item-%1").arg(t);
            task.durationSeconds = seconds / 4;
            task.completedAt = base.startTime.addSecs(seconds / 4 * (t + 1));
            task.createdAt = task.completedAt;
            task.itemName = QStringLiteral("Task %1").arg(t);
            tasks.append(task);
        }
        QList<WorkSessionDistraction> distractions;
        for (int d = 0; d < i % 3; ++d) {
            WorkSessionDistraction distraction;
            distraction.id = QStringLiteral("%1-distraction-%2").arg(base.id).arg(d);
            distraction.workSessionId = base.id;
            distraction.description = QStringLiteral("Chat");
            distraction.timestampSeconds = 120 * (d + 1);
            distraction.durationSeconds = 45;
            distraction.createdAt = base.startTime.addSecs(distraction.timestampSeconds);
            distractions.append(distraction);
        }
        sessions.append(makeWorkSessionWithDetails(base, tasks, distractions, {}));
    }
    return sessions;
}

QDateTime dayOf(int day)
{
    return QDateTime(firstDay.addDays(day - 1), QTime(12, 0), berlin);
}

struct Choice
{
    const char *name;
    RangeCalendarDates dates;
};

// Each choice is made from a different one, so that every choice reads.
const std::vector<Choice> &choices()
{
    static const std::vector<Choice> all{
        {"a day", {dayOf(12), std::nullopt, dayOf(1)}},
        {"a week", {dayOf(9), dayOf(15), dayOf(1)}},
        {"the month", {dayOf(1), dayOf(31), dayOf(1)}},
        {"another day", {dayOf(20), std::nullopt, dayOf(1)}},
    };
    return all;
}

void moveTo(QWidget *target, const QPoint &at)
{
    QMouseEvent event(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Hover easing runs on timers this loop never turns; its end state is what is painted.
    AnimatedValue::setAnimationsEnabled(false);
    ManualClock clock(now);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::map<std::string, std::vector<FrameTime>> frames;
    const auto record = [&frames](const std::string &phase, FrameTime frame) { frames[phase].push_back(frame); };

    FakeSessionHistory source;
    source.stored = monthOfSessions();
    source.setCalendarExpanded(true);

    for (int round = 0; round < rounds; ++round) {
        // The days' filter on its own, over the month's sessions as one read returns them.
        for (const Choice &choice : choices()) {
            record(std::string("filter only: ") + choice.name, bench::timed([&] {
                       const auto kept = sessionsOnDays(source.stored, choice.dates, berlin);
                       if (kept.isEmpty())
                           std::abort();
                   }));
        }

        // The section without a screen: the read answered at once, the days' sessions kept.
        {
            source.setCalendarDates(choices().back().dates);
            WorkSessionsSection section(source, {}, clock, berlin);
            for (const Choice &choice : choices()) {
                record(std::string("section: ") + choice.name,
                       bench::timed([&] { source.setCalendarDates(choice.dates); }));
                if (section.sessions().isEmpty())
                    std::abort();
            }
        }

        source.setCalendarDates(choices().back().dates);
        WorkSessionsSection section(source, {}, clock, berlin);
        auto *history = new WorkSessionsSectionWidget(section);
        bench::PanelColumnWindow window(history);
        window.showAndSettle();

        for (const Choice &choice : choices())
            record(std::string("frame: ") + choice.name,
                   bench::timedFrame([&] { source.setCalendarDates(choice.dates); }));

        // The month's cards: scrolled 48 points a frame, about a fast flick, then
        // the pointer moved down the column over them 8 points a frame.
        source.setCalendarDates(choices()[2].dates);
        bench::flushFrame();
        QScrollBar *bar = window.verticalScrollBar();
        for (int i = 0; i < 250; ++i)
            record("scroll the month", bench::timedFrame([&] { bar->setValue(bar->value() + 48); }));
        WorkSessionListView *list = history->list();
        for (int i = 0; i < 100; ++i) {
            record("pointer over the month's cards", bench::timedFrame([&] {
                       const QPoint at = list->mapFrom(window.widget(), QPoint(120, bar->value() + 8 * i));
                       moveTo(list, at);
                   }));
        }
    }

    std::printf("%d sessions, %d rounds\n", sessionCount, rounds);
    std::printf("%-36s %7s %10s %10s %10s %10s\n", "phase", "frames", "worst ms", "median ms", "worst cpu",
                "median cpu");
    for (const auto &[phase, list] : frames) {
        std::vector<double> wall;
        std::vector<double> cpu;
        for (const FrameTime &frame : list) {
            wall.push_back(frame.wallMs);
            cpu.push_back(frame.cpuMs);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-36s %7zu %10.2f %10.2f %10.2f %10.2f\n", phase.c_str(), wall.size(), wall.back(),
                    wall[wall.size() / 2], cpu.back(), cpu[cpu.size() / 2]);
    }
    return 0;
}
