#pragma once

#include "model/ModelJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// Durations and offsets are whole seconds.
struct WorkSession
{
    QString id;
    QString userId;
    std::optional<QString> name;
    QDateTime startTime;
    std::optional<QDateTime> endTime; // absent while it runs
    std::optional<qint64> durationSeconds; // absent while it runs
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    bool operator==(const WorkSession &) const = default;
};

// A task completed during a session.
struct WorkSessionTask
{
    QString id;
    QString workSessionId;
    QString itemId;
    qint64 durationSeconds;
    QDateTime completedAt;
    QDateTime createdAt;
    std::optional<QString> itemName; // present when read together with the item

    bool operator==(const WorkSessionTask &) const = default;
};

struct WorkSessionDistraction
{
    QString id;
    QString workSessionId;
    QString description;
    qint64 timestampSeconds; // offset from the session's start
    std::optional<qint64> durationSeconds; // absent until it is over
    QDateTime createdAt;

    bool operator==(const WorkSessionDistraction &) const = default;
};

// A milestone message shown during a session.
struct WorkSessionNotification
{
    QString id;
    QString workSessionId;
    QString message;
    qint64 timestampSeconds; // offset from the session's start
    QDateTime createdAt;

    bool operator==(const WorkSessionNotification &) const = default;
};

// The counts are stored, not computed: code that changes a list without rebuilding the value
// must set the matching count too. It has no JSON form.
struct WorkSessionWithDetails
{
    QString id; // equal to base.id
    WorkSession base;
    QList<WorkSessionTask> tasks;
    QList<WorkSessionDistraction> distractions;
    QList<WorkSessionNotification> notifications;
    qint64 tasksCompletedCount;
    qint64 distractionsCount;
    qint64 notificationsCount;

    bool operator==(const WorkSessionWithDetails &) const = default;
};

// Builds the bundle with its id and counts taken from `base` and the lists.
WorkSessionWithDetails makeWorkSessionWithDetails(WorkSession base, QList<WorkSessionTask> tasks,
                                                  QList<WorkSessionDistraction> distractions,
                                                  QList<WorkSessionNotification> notifications);

// The seconds of a session lost to its distraction and idle rows: a second that
// two rows cover (an idle stretch during an app's distraction) is lost once. A
// row still open (no duration) has lost nothing yet.
qint64 secondsLostTo(const QList<WorkSessionDistraction> &distractions);

QJsonObject toJson(const WorkSession &session);
QJsonObject toJson(const WorkSessionTask &task);
QJsonObject toJson(const WorkSessionDistraction &distraction);
QJsonObject toJson(const WorkSessionNotification &notification);

template <>
std::optional<WorkSession> fromJson<WorkSession>(const QJsonValue &json, QString *error);
template <>
std::optional<WorkSessionTask> fromJson<WorkSessionTask>(const QJsonValue &json, QString *error);
template <>
std::optional<WorkSessionDistraction> fromJson<WorkSessionDistraction>(const QJsonValue &json, QString *error);
template <>
std::optional<WorkSessionNotification> fromJson<WorkSessionNotification>(const QJsonValue &json, QString *error);

} // namespace wenu
