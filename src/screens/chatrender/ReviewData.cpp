/*
 * Converts day reviews to JSON and back, with a task's own conversion serving both of the review's
 * task lists. The three left-out counts are neither written nor read: they start at 0 after
 * decoding, and boundedReview fills them in from what it cut beforehand.
 */
#include "screens/chatrender/ReviewData.h"

#include "model/JsonTextList.h"

namespace wenu {

QJsonObject toJson(const ReviewTaskItem &task)
{
    QJsonObject json;
    putJson(json, "name", task.name);
    putJson(json, "project", task.project);
    return json;
}

namespace {

QJsonArray toJsonArray(const QList<ReviewTaskItem> &tasks)
{
    QJsonArray array;
    for (const ReviewTaskItem &task : tasks)
        array.append(toJson(task));
    return array;
}

} // namespace

QJsonObject toJson(const ReviewData &review)
{
    QJsonObject json;
    putJson(json, "encouragement", review.encouragement);
    // Both task lists and the projects are written even when empty, because reading requires their
    // keys.
    json.insert(QLatin1String("completed_tasks"), toJsonArray(review.completedTasks));
    json.insert(QLatin1String("remaining_tasks"), toJsonArray(review.remainingTasks));
    putJson(json, "focus_hours", review.focusHours);
    putJson(json, "session_count", review.sessionCount);
    putJson(json, "distraction_count", review.distractionCount);
    // The qualifier picks the toJsonArray declared directly in wenu, not the task helper in the
    // unnamed namespace above.
    json.insert(QLatin1String("projects"), wenu::toJsonArray(review.projects));
    return json;
}

template <>
std::optional<ReviewTaskItem> fromJson<ReviewTaskItem>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // A task needs its name; the project may be missing.
    return r.finish(ReviewTaskItem{r.text("name"), r.optionalText("project")});
}

template <>
std::optional<ReviewData> fromJson<ReviewData>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // Members are filled by position, so the two task lists and the two integers must keep the
    // struct's order: a swap would compile unnoticed.
    return r.finish(ReviewData{
        r.text("encouragement"),
        r.list<ReviewTaskItem>("completed_tasks"),
        r.list<ReviewTaskItem>("remaining_tasks"),
        r.number("focus_hours"),
        r.integer("session_count"),
        r.integer("distraction_count"),
        r.textList("projects"),
    });
}

} // namespace wenu
