#pragma once

#include <QDate>
#include <QHash>
#include <QList>

#include <optional>

namespace wenu {

// The change of a figure against the previous period, in percent: 100 when
// there was nothing before and something now, 0 when there is nothing either time.
double changePercent(double current, double previous);

// Totals per calendar day (or per week, keyed by its first day) and the largest
// of them. A tie keeps the earlier day: a record stands until it is beaten.
template <typename T>
class DayTotals
{
public:
    struct Best
    {
        T total{};
        std::optional<QDate> day;
    };

    void add(QDate day, T amount)
    {
        if (day.isValid())
            m_totals[day.toJulianDay()] += amount;
    }

    Best best() const
    {
        Best best;
        qint64 bestDay = 0;
        for (auto it = m_totals.cbegin(); it != m_totals.cend(); ++it) {
            if (!best.day || it.value() > best.total || (it.value() == best.total && it.key() < bestDay)) {
                best.total = it.value();
                best.day = QDate::fromJulianDay(it.key());
                bestDay = it.key();
            }
        }
        return best;
    }

    bool contains(QDate day) const { return m_totals.contains(day.toJulianDay()); }

private:
    QHash<qint64, T> m_totals;
};

// The first record of the list with the largest measure; ties go to the one
// that comes first.
template <typename Record, typename Measure>
const Record *largestRecord(const QList<Record> &records, Measure measure)
{
    const Record *best = nullptr;
    for (const Record &record : records) {
        if (!best || measure(record) > measure(*best))
            best = &record;
    }
    return best;
}

struct DayRuns
{
    int current = 0; // ending today, or yesterday while today has none yet
    int longest = 0;
    bool operator==(const DayRuns &) const = default;
};

// Runs of consecutive calendar days among days (in any order, repeats allowed).
DayRuns dayRuns(const QList<QDate> &days, QDate today);

} // namespace wenu
