#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// What the program last knew of a work session it was running: enough to end
// the session where it stopped when the program could not end it itself (a
// crash, a kill, a power cut). Counts are the session's seconds.
struct RunningSessionRecord
{
    // A distraction or idle row left open, and the count at which it opened.
    struct OpenRow
    {
        QString id;
        qint64 openedAt = 0;

        bool operator==(const OpenRow &) const = default;
    };

    QString userId;
    QString sessionId;
    QString name;
    qint64 elapsedSeconds = 0; // the count at lastRunningAt
    QDateTime lastRunningAt;
    std::optional<OpenRow> openDistraction;
    std::optional<OpenRow> openIdle;

    bool operator==(const RunningSessionRecord &) const = default;
};

// Where the records of running sessions are kept on this machine, one per
// session and per account.
class RunningSessionRecords
{
public:
    virtual ~RunningSessionRecords() = default;

    // Replaces the session's record in one step; false when it could not be
    // written (the one before stays).
    virtual bool save(const RunningSessionRecord &record) = 0;
    virtual void remove(const QString &sessionId) = 0;
    // The records of that user; unreadable ones are passed over.
    virtual QList<RunningSessionRecord> recordsOf(const QString &userId) const = 0;
};

} // namespace wenu
