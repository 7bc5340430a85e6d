#pragma once

#include "platform/RunningSessionRecords.h"

#include <QString>

namespace wenu {

// The records as small JSON files, one per session named after its id, in a
// folder only the user may enter. A record is replaced in one step, so a
// program killed while it writes leaves the one before.
class RunningSessionFolder : public RunningSessionRecords
{
public:
    static constexpr qint64 maxRecordBytes = 64 * 1024;

    explicit RunningSessionFolder(QString folder = defaultFolder());

    // "running-sessions" in the user's data folder.
    static QString defaultFolder();

    bool save(const RunningSessionRecord &record) override;
    void remove(const QString &sessionId) override;
    QList<RunningSessionRecord> recordsOf(const QString &userId) const override;

private:
    // Empty for an id that is no UUID: a server's id never names a path.
    QString pathOf(const QString &sessionId) const;

    QString m_folder;
};

} // namespace wenu
