#pragma once

#include "shell/notifications/OnboardingReminder.h"

#include <QList>
#include <QString>

namespace wenu {

// The pending reminders kept in a JSON file, so that they survive a restart and
// fire while the program runs. A missing or unreadable file is an empty schedule.
class ReminderSchedule
{
public:
    explicit ReminderSchedule(QString path);

    QList<PendingReminder> load() const;
    // Writes atomically; false when the file cannot be written.
    bool save(const QList<PendingReminder> &reminders) const;

    // Where the program keeps it: the per-user application data folder.
    static QString defaultPath();

private:
    QString m_path;
};

} // namespace wenu
