#pragma once

#include "base/Outcome.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu {

// Anyone who knows the user's topic can send on the sync channel, so a message
// is read as untrusted input. A field that is missing or null takes its
// default; a field of another JSON type, a session, task or item id that is
// not a UUID, a lock duration outside 0 to 24 hours, a task duration that is
// negative or beyond what the backend stores, a table name longer than a
// Postgres name or an item name over 1,000 characters rejects the whole
// message, with the reason as the error. Fields are read from the message's
// "payload" object when it has one, else from the message itself.
using RejectedMessage = QString;

struct SyncBroadcastMessage
{
    // Postgres cuts names at 63 bytes: no table of the user's has a longer one.
    static constexpr qsizetype maxTableNameLength = 63;

    std::optional<QString> source;
    QString table = QStringLiteral("unknown");
    bool operator==(const SyncBroadcastMessage &) const = default;

    static Outcome<SyncBroadcastMessage, RejectedMessage> fromMessage(const QJsonObject &message);
};

// A task the phone completed in its work session.
struct CompletedSessionTask
{
    QString taskId;
    QString itemId;
    QString itemName;
    qint64 durationSeconds = 0;
    bool operator==(const CompletedSessionTask &) const = default;
};

struct WorkSessionBroadcastMessage
{
    static constexpr qint64 maxLockDurationSeconds = 24 * 60 * 60;
    static constexpr qsizetype maxItemNameLength = 1000;
    // The duration column is a Postgres integer.
    static constexpr qint64 maxTaskDurationSeconds = 2147483647;

    std::optional<QString> source;
    QString action = QStringLiteral("unknown");
    QString sessionId;
    bool isLocked = false;
    std::optional<qint64> lockDurationSeconds;
    // Present only when both the task id and the item id are non-empty.
    std::optional<CompletedSessionTask> task;
    bool operator==(const WorkSessionBroadcastMessage &) const = default;

    static Outcome<WorkSessionBroadcastMessage, RejectedMessage> fromMessage(const QJsonObject &message);
};

// Whether a message carries the desktop's own marker.
bool isOwnMessage(const std::optional<QString> &source);

} // namespace wenu
