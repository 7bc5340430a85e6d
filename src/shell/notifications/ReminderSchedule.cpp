/*
 * Turns the pending reminders into a JSON array and back. Each save writes the full list in place
 * of the old file, so callers pass every reminder they want kept.
 */
#include "shell/notifications/ReminderSchedule.h"

#include "base/PrivateFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wenu {

namespace {

constexpr qint64 maxFileBytes = 64 * 1024;

} // namespace

ReminderSchedule::ReminderSchedule(QString path)
    : m_path(std::move(path))
{ }

QString ReminderSchedule::defaultPath()
{
    return privateDataFolder() + QStringLiteral("/onboarding-reminders.json");
}

QList<PendingReminder> ReminderSchedule::load() const
{
    QFile file(m_path);
    // The size is checked before reading, so a file above 65536 bytes is never loaded into memory
    // and counts as an empty schedule.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return {};
    QList<PendingReminder> reminders;
    // Text that is not valid JSON, or whose top level is not an array, gives an empty array here
    // and so no reminders.
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        PendingReminder reminder{
            entry.value(QLatin1String("identifier")).toString(), entry.value(QLatin1String("title")).toString(),
            entry.value(QLatin1String("body")).toString(),
            QDateTime::fromString(entry.value(QLatin1String("due")).toString(), Qt::ISODateWithMs)};
        // An entry needs an identifier to be cancelled by and a valid time to be armed with;
        // without either it is skipped and the rest still load. Title and body may be empty.
        if (!reminder.identifier.isEmpty() && reminder.due.isValid())
            reminders.append(reminder);
    }
    return reminders;
}

bool ReminderSchedule::save(const QList<PendingReminder> &reminders) const
{
    QJsonArray entries;
    for (const PendingReminder &reminder : reminders) {
        // Written in UTC with milliseconds, so the time read back does not depend on the time zone
        // at the next start.
        entries.append(QJsonObject{{QLatin1String("identifier"), reminder.identifier},
                                   {QLatin1String("title"), reminder.title},
                                   {QLatin1String("body"), reminder.body},
                                   {QLatin1String("due"), reminder.due.toUTC().toString(Qt::ISODateWithMs)}});
    }
    return replacePrivateFile(m_path, QJsonDocument(entries).toJson(QJsonDocument::Compact));
}

} // namespace wenu
