/*
 * Generates the same tasks and sessions on every run for a given calendar and count. Each function
 * starts its own generator from a fixed seed and draws from it in a fixed order, so adding,
 * removing or moving one draw changes everything generated after it. Days are counted back from
 * the calendar's today, and times are set in its zone.
 */
#include "screens/stats/fake/StatsSampleData.h"

#include <algorithm>

namespace wenu {

namespace {

constexpr int daysInYear = 365;

// A small fixed generator, so the data do not depend on the standard library's.
class Dice
{
public:
    explicit Dice(quint64 seed)
        : m_state(seed)
    { }
    int below(int bound)
    {
        // The product wraps at 64 bits, which is defined for unsigned numbers. The low bits of
        // such a state repeat in short cycles, so only the upper 31 are used. bound must be at
        // least 1; the result runs from 0 to bound - 1.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(bound));
    }

private:
    quint64 m_state;
};

const QStringList &taskNames()
{
    static const QStringList names = {
        QStringLiteral("Write the weekly review"),    QStringLiteral("Plan the sprint"),
        QStringLiteral("Answer the design feedback"), QStringLiteral("Prepare the quarterly report"),
        QStringLiteral("Call the dentist"),           QStringLiteral("Refactor the importer"),
        QStringLiteral("Read two chapters"),          QStringLiteral("Go for a run"),
    };
    return names;
}

} // namespace

QList<Item> sampleYearOfTasks(const StatsCalendar &calendar, int count)
{
    Dice dice(20240607);
    const QDate today = calendar.today();
    QList<Item> tasks;
    tasks.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Spread over the year, a few planned in the days ahead.
        const int back = dice.below(daysInYear) - 3;
        const QDate planned = today.addDays(-back);
        const QDate created = planned.addDays(-dice.below(5));
        Item task{};
        task.id = QStringLiteral("task-%1").arg(i);
        task.userId = QStringLiteral("sample");
        task.name = taskNames()[dice.below(int(taskNames().size()))];
        // Eight in ten are plain tasks; the rest split evenly between events and recurring ones.
        task.type = dice.below(10) < 8 ? ItemType::task : (dice.below(2) ? ItemType::event : ItemType::recurring);
        // Three in four carry an estimate, from 15 to 180 minutes in steps of 15.
        task.expectedMinutes = dice.below(4) ? std::optional<qint64>(15 * (1 + dice.below(12))) : std::nullopt;
        // Tasks of past days are done eight times in ten, those of today and later three times in
        // ten.
        task.complete = back > 0 ? dice.below(10) < 8 : dice.below(10) < 3;
        task.createdAt = created.startOfDay(calendar.zone).addSecs(8 * 3600 + dice.below(12 * 3600));
        // One in twenty has no date.
        task.calendarDate = dice.below(20) ? std::optional<QDateTime>(planned.startOfDay(calendar.zone)) : std::nullopt;
        task.priority = Priority(dice.below(3));
        tasks.append(task);
    }
    return tasks;
}

QList<WorkSessionWithDetails> sampleYearOfSessions(const StatsCalendar &calendar, int count)
{
    Dice dice(19700101);
    const QDate today = calendar.today();
    QList<WorkSessionWithDetails> sessions;
    sessions.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDate day = today.addDays(-dice.below(daysInYear));
        const QDateTime start = day.startOfDay(calendar.zone).addSecs(7 * 3600 + dice.below(13 * 3600));
        // From 10 to 89 whole minutes, in seconds.
        const qint64 duration = 600 + dice.below(80) * 60;
        WorkSession base{QStringLiteral("session-%1").arg(i),
                         QStringLiteral("sample"),
                         std::nullopt,
                         start,
                         start.addSecs(duration),
                         duration,
                         start,
                         std::nullopt};
        QList<WorkSessionTask> done;
        for (int t = dice.below(5); t > 0; --t)
            done.append({QStringLiteral("done-%1-%2").arg(i).arg(t), base.id, QStringLiteral("task"), 600, start, start,
                         std::nullopt});
        QList<WorkSessionDistraction> distractions;
        // One session in four draws a count, which may itself be 0, so about three in sixteen have
        // distractions. The braces below evaluate left to right, which keeps the two draws inside
        // them in a fixed order.
        for (int d = dice.below(4) == 0 ? dice.below(4) : 0; d > 0; --d)
            distractions.append({QStringLiteral("away-%1-%2").arg(i).arg(d), base.id, QStringLiteral("Browser"),
                                 qint64(dice.below(int(duration))), qint64(30 + dice.below(600)), start});
        sessions.append(makeWorkSessionWithDetails(base, done, distractions, {}));
    }
    // Stable, so sessions with the same start keep the order they were generated in and the list
    // comes out the same everywhere.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const auto &a, const auto &b) { return a.base.startTime > b.base.startTime; });
    return sessions;
}

} // namespace wenu
