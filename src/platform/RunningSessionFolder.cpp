#include "platform/RunningSessionFolder.h"

#include "base/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace wenu {

namespace {

const QString suffix = QStringLiteral(".json");

QJsonObject openRowJson(const RunningSessionRecord::OpenRow &row)
{
    return QJsonObject{{QStringLiteral("id"), row.id}, {QStringLiteral("openedAt"), row.openedAt}};
}

std::optional<RunningSessionRecord::OpenRow> openRowFrom(const QJsonValue &json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue openedAt = object.value(QLatin1String("openedAt"));
    if (!id.isString() || !openedAt.isDouble())
        return std::nullopt;
    return RunningSessionRecord::OpenRow{id.toString(), openedAt.toInteger()};
}

QByteArray encode(const RunningSessionRecord &record)
{
    QJsonObject json{
        {QStringLiteral("userId"), record.userId},
        {QStringLiteral("sessionId"), record.sessionId},
        {QStringLiteral("name"), record.name},
        {QStringLiteral("elapsedSeconds"), record.elapsedSeconds},
        {QStringLiteral("lastRunningAt"), record.lastRunningAt.toUTC().toString(Qt::ISODateWithMs)},
    };
    if (record.openDistraction)
        json.insert(QStringLiteral("openDistraction"), openRowJson(*record.openDistraction));
    if (record.openIdle)
        json.insert(QStringLiteral("openIdle"), openRowJson(*record.openIdle));
    QByteArray bytes = QJsonDocument(json).toJson(QJsonDocument::Compact);
    // Blanks to the next 512 bytes: a refresh has the length of the record
    // before, so it is written in place.
    constexpr qsizetype slot = 512;
    bytes.append((slot - bytes.size() % slot) % slot, ' ');
    return bytes;
}

std::optional<RunningSessionRecord> decode(const QByteArray &bytes)
{
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    const QJsonValue userId = json.value(QLatin1String("userId"));
    const QJsonValue sessionId = json.value(QLatin1String("sessionId"));
    const QJsonValue name = json.value(QLatin1String("name"));
    const QJsonValue elapsed = json.value(QLatin1String("elapsedSeconds"));
    const QDateTime lastRunningAt =
        QDateTime::fromString(json.value(QLatin1String("lastRunningAt")).toString(), Qt::ISODateWithMs);
    if (!userId.isString() || !sessionId.isString() || !name.isString() || !elapsed.isDouble()
        || elapsed.toInteger() < 0 || !lastRunningAt.isValid())
        return std::nullopt;
    RunningSessionRecord record{userId.toString(), sessionId.toString(), name.toString(), elapsed.toInteger(),
                                lastRunningAt,     std::nullopt,         std::nullopt};
    if (json.contains(QLatin1String("openDistraction")))
        record.openDistraction = openRowFrom(json.value(QLatin1String("openDistraction")));
    if (json.contains(QLatin1String("openIdle")))
        record.openIdle = openRowFrom(json.value(QLatin1String("openIdle")));
    return record;
}

} // namespace

RunningSessionFolder::RunningSessionFolder(QString folder)
    : m_folder(std::move(folder))
{ }

QString RunningSessionFolder::defaultFolder()
{
    return privateDataFolder() + QStringLiteral("/running-sessions");
}

QString RunningSessionFolder::pathOf(const QString &sessionId) const
{
    const QUuid id = QUuid::fromString(sessionId);
    const QString canonical = id.toString(QUuid::WithoutBraces);
    if (id.isNull() || canonical.compare(sessionId, Qt::CaseInsensitive) != 0)
        return {};
    return m_folder + QLatin1Char('/') + canonical + suffix;
}

bool RunningSessionFolder::save(const RunningSessionRecord &record)
{
    const QString path = pathOf(record.sessionId);
    return !path.isEmpty() && rewritePrivateFile(path, encode(record));
}

void RunningSessionFolder::remove(const QString &sessionId)
{
    const QString path = pathOf(sessionId);
    if (!path.isEmpty())
        QFile::remove(path);
}

QList<RunningSessionRecord> RunningSessionFolder::recordsOf(const QString &userId) const
{
    QList<RunningSessionRecord> records;
    const QStringList names = QDir(m_folder).entryList({QLatin1Char('*') + suffix}, QDir::Files);
    for (const QString &name : names) {
        QFile file(m_folder + QLatin1Char('/') + name);
        if (file.size() > maxRecordBytes || !file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<RunningSessionRecord> record = decode(file.read(maxRecordBytes));
        // A record is read only under its own name, so it cannot speak for another session.
        if (record && record->userId == userId && pathOf(record->sessionId) == file.fileName())
            records.append(*record);
    }
    return records;
}

} // namespace wenu
