#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu {

// The fields of a message heard on the sync channel. Anyone who knows the
// user's topic can send one, so nothing is rejected: a field that is missing or
// of another JSON type takes its default. Fields are read from the message's
// "payload" object when it has one, else from the message itself.
struct SyncBroadcastMessage
{
    std::optional<QString> source;
    QString table = QStringLiteral("unknown");
    bool operator==(const SyncBroadcastMessage &) const = default;

    static SyncBroadcastMessage fromMessage(const QJsonObject &message);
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
    std::optional<QString> source;
    QString action = QStringLiteral("unknown");
    QString sessionId;
    bool isLocked = false;
    std::optional<qint64> lockDurationSeconds;
    // Present only when both the task id and the item id are non-empty.
    std::optional<CompletedSessionTask> task;
    bool operator==(const WorkSessionBroadcastMessage &) const = default;

    static WorkSessionBroadcastMessage fromMessage(const QJsonObject &message);
};

// Whether a message carries the desktop's own marker.
bool isOwnMessage(const std::optional<QString> &source);

} // namespace wenu
