/*
 * Assembles a work session with its details, measures the time lost to distractions, and converts
 * the session records to and from JSON. The JSON code follows one pattern: absent optional fields
 * are left out, and a read gives nothing if a required key is missing, null or of the wrong type.
 * The parts of a detailed session are taken as given; their session ids are not compared.
 */
#include "model/WorkSession.h"

#include <algorithm>
#include <limits>

namespace wenu {

WorkSessionWithDetails makeWorkSessionWithDetails(WorkSession base, QList<WorkSessionTask> tasks,
                                                  QList<WorkSessionDistraction> distractions,
                                                  QList<WorkSessionNotification> notifications)
{
    // The id and counts are read before the moves below. The counts come last in the braces, when
    // the lists are already moved from and could report 0.
    const QString id = base.id;
    const qint64 taskCount = tasks.size();
    const qint64 distractionCount = distractions.size();
    const qint64 notificationCount = notifications.size();
    return WorkSessionWithDetails{
        id,        std::move(base),  std::move(tasks),  std::move(distractions), std::move(notifications),
        taskCount, distractionCount, notificationCount,
    };
}

// Measures the union of the spans, so overlapping distractions count once. Starts 10, 15 and 60
// with lengths 20, 30 and 5 give spans 10-30, 15-45 and 60-65: 20, then 45 - 30 = 15, then 5, in
// total 40 and not 55.
qint64 secondsLostTo(const QList<WorkSessionDistraction> &distractions)
{
    QList<std::pair<qint64, qint64>> spans;
    for (const WorkSessionDistraction &distraction : distractions) {
        // A missing, zero or negative duration adds no time.
        const qint64 length = distraction.durationSeconds.value_or(0);
        if (length > 0)
            spans.append({distraction.timestampSeconds, distraction.timestampSeconds + length});
    }
    // Sorts by start, then end. Unsorted, 15-45 before 10-30 would skip the second span and miss
    // the time from 10 to 15.
    std::sort(spans.begin(), spans.end());
    qint64 lost = 0;
    // The lowest value means nothing is covered yet, so even a first span with a negative start
    // counts in full.
    qint64 coveredTo = std::numeric_limits<qint64>::min();
    for (const auto &[from, to] : spans) {
        // The span lies inside what is already covered. Without the skip, 10-30 after 5-50 would
        // subtract 20 and move coveredTo back.
        if (to <= coveredTo)
            continue;
        lost += to - std::max(from, coveredTo);
        coveredTo = to;
    }
    return lost;
}

QJsonObject toJson(const WorkSession &session)
{
    QJsonObject json;
    putJson(json, "id", session.id);
    putJson(json, "userID", session.userId);
    putJson(json, "name", session.name);
    putJson(json, "startTime", session.startTime);
    putJson(json, "endTime", session.endTime);
    // Written as stored, not worked out from the start and end times.
    putJson(json, "durationSeconds", session.durationSeconds);
    putJson(json, "createdAt", session.createdAt);
    putJson(json, "updatedAt", session.updatedAt);
    return json;
}

template <>
std::optional<WorkSession> fromJson<WorkSession>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    return r.finish(WorkSession{
        r.text("id"),
        r.text("userID"),
        r.optionalText("name"),
        r.dateTime("startTime"),
        r.optionalDateTime("endTime"),
        r.optionalInteger("durationSeconds"),
        r.dateTime("createdAt"),
        r.optionalDateTime("updatedAt"),
    });
}

QJsonObject toJson(const WorkSessionTask &task)
{
    QJsonObject json;
    putJson(json, "id", task.id);
    putJson(json, "workSessionID", task.workSessionId);
    putJson(json, "itemID", task.itemId);
    putJson(json, "durationSeconds", task.durationSeconds);
    putJson(json, "completedAt", task.completedAt);
    putJson(json, "createdAt", task.createdAt);
    putJson(json, "itemName", task.itemName);
    return json;
}

template <>
std::optional<WorkSessionTask> fromJson<WorkSessionTask>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // Only itemName may be absent, and a duration such as 90.5 fails as not whole.
    return r.finish(WorkSessionTask{
        r.text("id"),
        r.text("workSessionID"),
        r.text("itemID"),
        r.integer("durationSeconds"),
        r.dateTime("completedAt"),
        r.dateTime("createdAt"),
        r.optionalText("itemName"),
    });
}

QJsonObject toJson(const WorkSessionDistraction &distraction)
{
    QJsonObject json;
    putJson(json, "id", distraction.id);
    putJson(json, "workSessionID", distraction.workSessionId);
    putJson(json, "description", distraction.description);
    putJson(json, "timestampSeconds", distraction.timestampSeconds);
    // An absent duration leaves no key and a 0 is written as 0, though secondsLostTo treats both
    // alike.
    putJson(json, "durationSeconds", distraction.durationSeconds);
    putJson(json, "createdAt", distraction.createdAt);
    return json;
}

template <>
std::optional<WorkSessionDistraction> fromJson<WorkSessionDistraction>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    return r.finish(WorkSessionDistraction{
        r.text("id"),
        r.text("workSessionID"),
        r.text("description"),
        r.integer("timestampSeconds"),
        r.optionalInteger("durationSeconds"),
        r.dateTime("createdAt"),
    });
}

QJsonObject toJson(const WorkSessionNotification &notification)
{
    QJsonObject json;
    putJson(json, "id", notification.id);
    putJson(json, "workSessionID", notification.workSessionId);
    putJson(json, "message", notification.message);
    putJson(json, "timestampSeconds", notification.timestampSeconds);
    putJson(json, "createdAt", notification.createdAt);
    return json;
}

template <>
std::optional<WorkSessionNotification> fromJson<WorkSessionNotification>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // All five keys are required, but an empty message passes, since text checks the type and not
    // the content.
    return r.finish(WorkSessionNotification{
        r.text("id"),
        r.text("workSessionID"),
        r.text("message"),
        r.integer("timestampSeconds"),
        r.dateTime("createdAt"),
    });
}

} // namespace wenu
