// What the service hears on its channels: the phone's table changes and work
// sessions, and updates of the user's insights row.
#include "backend/service/RealtimeSyncService.h"

#include "backend/api/RealtimeNotifications.h"
#include "backend/realtime/PostgresChange.h"
#include "backend/realtime/RealtimeChannel.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace wenu {

namespace {

const QString tag = QStringLiteral("RealtimeSync");
const QString radio = QStringLiteral("📡");
const QString received = QStringLiteral("📥");
const QString desk = QStringLiteral("🖥️");
const QString warning = QStringLiteral("⚠️");

// Appends value as compact JSON until out holds `limit` characters; nothing
// past that is formatted, so a message with a field of many megabytes costs
// no more than its first characters.
void appendBounded(QString &out, const QJsonValue &value, qsizetype limit);

// The limit is soft: the opening quote, an escape and the closing quote are added without a check.
// With limit 5 and an empty out, abcdefgh becomes "abcd" in quotes, 6 characters. Callers must cut
// the result themselves.
void appendBounded(QString &out, const QString &text, qsizetype limit)
{
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size() && out.size() < limit; ++i) {
        if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += text[i];
    }
    out += QLatin1Char('"');
}

void appendBounded(QString &out, const QJsonValue &value, qsizetype limit)
{
    // Ends the recursion early: once the limit is reached, nested values add nothing, though the
    // levels already open still write their closing brackets. Cut text is therefore not valid JSON
    // and is fit for the log alone.
    if (out.size() >= limit)
        return;
    switch (value.type()) {
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += QLatin1Char('{');
        // The size is tested again for each member, so an object with a huge number of keys stops
        // at the limit as well, not just one with a long string.
        for (auto it = object.constBegin(); it != object.constEnd() && out.size() < limit; ++it) {
            if (it != object.constBegin())
                out += QLatin1Char(',');
            appendBounded(out, it.key(), limit);
            out += QLatin1Char(':');
            appendBounded(out, it.value(), limit);
        }
        out += QLatin1Char('}');
        break;
    }
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < array.size() && out.size() < limit; ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            appendBounded(out, array.at(i), limit);
        }
        out += QLatin1Char(']');
        break;
    }
    case QJsonValue::String: appendBounded(out, value.toString(), limit); break;
    // 17 significant digits are enough to tell any two doubles apart; whole numbers stay short, so
    // 90 prints as 90, while 0.1 prints as 0.10000000000000001.
    case QJsonValue::Double: out += QString::number(value.toDouble(), 'g', 17); break;
    case QJsonValue::Bool: out += value.toBool() ? QLatin1String("true") : QLatin1String("false"); break;
    case QJsonValue::Null: out += QLatin1String("null"); break;
    case QJsonValue::Undefined: break;
    }
}

QString textOf(const QJsonObject &message)
{
    QString text;
    // One character more than is shown, which is how a cut text is recognised: formatting stops
    // only at logTextLimit + 1 or beyond, so a text of at most logTextLimit characters is known to
    // be complete.
    appendBounded(text, message, logTextLimit + 1);
    if (text.size() <= logTextLimit)
        return escapedForLog(text);
    // Cut before escaping, so that an escape sequence is not split in the middle and the limit
    // counts characters of the message.
    return escapedForLog(text.left(logTextLimit)) + QStringLiteral("… (more characters)");
}

// The row's values stay out of the log: only which columns the change carried.
QString textOf(const PostgresChange &change)
{
    // One arg call with several values fills the places in a single pass, so a "%2" inside a table
    // name is not taken for a place to fill.
    return escapedForLog(QStringLiteral("%1 %2.%3 at %4 (columns: %5)")
                             .arg(change.type, change.schema, change.table, change.commitTimestamp,
                                  change.record.keys().join(QStringLiteral(", "))));
}

// The tables another device announces, each with the notification that tells the state.
const QList<std::pair<QString, QString>> &syncedTables()
{
    // Built on the first call and not at program start, when names defined in another source file
    // might not be set up yet. The order here is also the order in which announceMissedChanges
    // posts.
    static const QList<std::pair<QString, QString>> tables{
        {QStringLiteral("items"), RealtimeSyncService::realtimeItemsDidChange},
        {QStringLiteral("projects"), RealtimeSyncService::realtimeProjectsDidChange},
        {QStringLiteral("habit_definitions"), RealtimeSyncService::realtimeHabitsDidChange},
        {QStringLiteral("habit_logs"), RealtimeSyncService::realtimeHabitLogsDidChange},
        {QStringLiteral("notes"), RealtimeSyncService::realtimeNotesDidChange},
        {QStringLiteral("work_sessions"), RealtimeSyncService::realtimeWorkSessionsDidChange},
    };
    return tables;
}

void disconnectListener(QMetaObject::Connection &connection, const QString &endedLine)
{
    // An empty or already broken connection returns early, so stopping twice logs the end of a
    // listener once.
    if (!connection)
        return;
    QObject::disconnect(connection);
    connection = {};
    logLine(radio, tag, endedLine);
}

} // namespace

// Needs m_channel to be set. Both broadcast listeners hang on the same signal and each picks out
// its event by name, so an event with another name is passed over in silence. Passing this as
// context ends the connection when the service is destroyed.
void RealtimeSyncService::listenForSyncBroadcasts()
{
    logLine(radio, tag, QStringLiteral("Starting sync broadcast listener task..."));
    // The handle is kept so that stopListeners can break this connection; calling this again
    // without stopping first would lose the old handle and handle each message twice.
    m_syncListener = connect(m_channel, &RealtimeChannel::broadcastReceived, this,
                             [this](const QString &event, const QJsonObject &message) {
                                 if (event == QLatin1String("sync"))
                                     onSyncBroadcast(message);
                             });
}

void RealtimeSyncService::listenForWorkSessionBroadcasts()
{
    logLine(radio, tag, QStringLiteral("Starting work session listener task..."));
    m_sessionListener = connect(m_channel, &RealtimeChannel::broadcastReceived, this,
                                [this](const QString &event, const QJsonObject &message) {
                                    if (event == QLatin1String("work_session"))
                                        onWorkSessionBroadcast(message);
                                });
}

// Uses the second channel, so setupInsightsListener calls this after it has set m_insightsChannel.
void RealtimeSyncService::listenForInsightsUpdates()
{
    logLine(radio, tag, QStringLiteral("Starting insights listener task..."));
    m_insightsListener = connect(m_insightsChannel, &RealtimeChannel::postgresChangeReceived, this,
                                 &RealtimeSyncService::onInsightsChange);
}

// Tells the first join from a later one. Broadcasts sent while the channel was down are not seen
// here, so a return to subscribed for the same user makes everything reload. Has to be connected
// before subscribe, or the first join could pass unrecorded.
void RealtimeSyncService::watchForRejoins()
{
    m_rejoinWatch = connect(m_channel, &RealtimeChannel::statusChanged, this, [this](RealtimeChannel::Status status) {
        if (status != RealtimeChannel::Status::subscribed || !m_currentUserId)
            return;
        // For a user "a": the first subscribed status finds another value, stores "a" and
        // announces nothing; the next finds "a" and announces. stopListening leaves m_joinedUserId
        // alone, so a reconnect for the same user counts as a rejoin, while a change of user does
        // not.
        const bool rejoined = m_joinedUserId == m_currentUserId;
        m_joinedUserId = m_currentUserId;
        if (rejoined)
            announceMissedChanges();
    });
}

// Safe to repeat: handles are emptied as they are disconnected. setupSyncChannel and stopListening
// both call it before they touch the channels.
void RealtimeSyncService::stopListeners()
{
    disconnectListener(m_syncListener, QStringLiteral("Sync listener task ended"));
    disconnectListener(m_sessionListener, QStringLiteral("Work session listener task ended"));
    disconnectListener(m_insightsListener, QStringLiteral("Insights listener task ended"));
    QObject::disconnect(std::exchange(m_rejoinWatch, {}));
}

void RealtimeSyncService::onSyncBroadcast(const QJsonObject &message)
{
    // Logged before decoding, so that a rejected message leaves a trace too; textOf bounds and
    // escapes it because nothing about it has been checked at this point.
    logLine(received, tag, QStringLiteral("Received sync broadcast: ") + textOf(message));
    const auto decoded = SyncBroadcastMessage::fromMessage(message);
    if (!decoded) {
        logLine(warning, tag, QStringLiteral("Ignoring sync broadcast: ") + decoded.error());
        return;
    }
    const SyncBroadcastMessage &sync = decoded.value();
    // Dropped before the sync time is touched, so the desktop's own changes neither look like news
    // from another device nor make it reload what it just wrote.
    if (isOwnMessage(sync.source)) {
        logLine(radio, tag, QStringLiteral("Ignoring own sync broadcast"));
        return;
    }
    logLine(radio, tag,
            QStringLiteral("Extracted table: %1, source: %2")
                .arg(escapedForLog(sync.table), escapedForLog(sync.source.value_or(QStringLiteral("nil")))));
    handleSyncBroadcast(sync.table);
}

// The sync time is set before the notification goes out, so whoever reacts to it finds the new
// time.
void RealtimeSyncService::handleSyncBroadcast(const QString &table)
{
    logLine(desk, tag, QStringLiteral("Processing broadcast for table: ") + escapedForLog(table));
    touchLastSyncTime();
    postTableChange(table);
}

void RealtimeSyncService::postTableChange(const QString &table)
{
    const QList<std::pair<QString, QString>> &tables = syncedTables();
    // A name that is not in the list falls back to the items notification: "tags" posts
    // realtimeItemsDidChange with table "tags". A message without a table arrives here as
    // "unknown" and takes the same way.
    const auto known =
        std::find_if(tables.begin(), tables.end(), [&](const auto &entry) { return entry.first == table; });
    m_center.post(known != tables.end() ? known->second : realtimeItemsDidChange,
                  {{QStringLiteral("table"), table}, {QStringLiteral("timestamp"), Clock::current().now()}});
}

// Posts one notification per synced table, as there is no telling which of them changed. Goes
// straight to postTableChange, so lastSyncTime stays as it was: no message has been received.
void RealtimeSyncService::announceMissedChanges()
{
    logLine(radio, tag, QStringLiteral("Rejoined the sync channel - reloading what may have changed meanwhile"));
    for (const auto &[table, notification] : syncedTables())
        postTableChange(table);
}

// Same order as for sync broadcasts: log, decode, drop own messages, then act. Nothing changes
// state before the message has passed decoding.
void RealtimeSyncService::onWorkSessionBroadcast(const QJsonObject &message)
{
    logLine(received, tag, QStringLiteral("Received work session broadcast: ") + textOf(message));
    const auto decoded = WorkSessionBroadcastMessage::fromMessage(message);
    if (!decoded) {
        logLine(warning, tag, QStringLiteral("Ignoring work session broadcast: ") + decoded.error());
        return;
    }
    const WorkSessionBroadcastMessage &session = decoded.value();
    if (isOwnMessage(session.source)) {
        logLine(radio, tag, QStringLiteral("Ignoring own session broadcast"));
        return;
    }
    // The action is free text from the sender and is escaped; the session id is logged as it is,
    // because decoding lets through only an empty text or a UUID.
    logLine(radio, tag,
            QStringLiteral("Extracted action: %1, sessionId: %2, isLocked: %3")
                .arg(escapedForLog(session.action), session.sessionId, boolText(session.isLocked)));
    handleWorkSessionBroadcast(session);
}

void RealtimeSyncService::handleWorkSessionBroadcast(const WorkSessionBroadcastMessage &message)
{
    logLine(desk, tag,
            QStringLiteral("Processing work session broadcast: action=%1, sessionId=%2")
                .arg(escapedForLog(message.action), message.sessionId));
    // Touched for each accepted message, including one whose action is unknown or whose task is
    // incomplete.
    touchLastSyncTime();

    if (message.action == QLatin1String("start")) {
        // Mirrored state changes before the notification is posted, so a receiver that asks the
        // service sees the new session. A second start with another id replaces the id.
        setMirrored(true, message.sessionId);
        m_center.post(realtimeWorkSessionStarted,
                      RealtimeNotifications::userInfo(
                          RemoteSessionStart{message.sessionId, message.isLocked, message.lockDurationSeconds}));
        logLine(desk, tag,
                QStringLiteral("Mobile started work session - entering mirrored mode (locked: %1)")
                    .arg(boolText(message.isLocked)));
    } else if (message.action == QLatin1String("end")) {
        // Clears the id along with the flag, so no session id is left behind outside mirrored
        // mode.
        setMirrored(false, std::nullopt);
        m_center.post(realtimeWorkSessionEnded, RealtimeNotifications::userInfoOfEnd(message.sessionId));
        logLine(desk, tag, QStringLiteral("Mobile ended work session - exiting mirrored mode"));
    } else if (message.action == QLatin1String("task_completed")) {
        // The task is absent when either id was missing. Mirrored state is not touched by a
        // completion in any case.
        if (!message.task)
            return;
        const CompletedSessionTask &task = *message.task;
        m_center.post(realtimeSessionTaskCompleted,
                      RealtimeNotifications::userInfo(RemoteTaskCompletion{message.sessionId, task.taskId, task.itemId,
                                                                           task.itemName, task.durationSeconds}));
        logLine(desk, tag,
                QStringLiteral("Mobile completed task: %1 in session %2")
                    .arg(escapedForLog(task.itemName), message.sessionId));
    } else {
        logLine(warning, tag, QStringLiteral("Unknown work session action: ") + escapedForLog(message.action));
    }
}

// Acts when the update carries the cached_insights column; the value is not compared with an
// earlier one, so an update carrying it unchanged is announced as well.
void RealtimeSyncService::onInsightsChange(const PostgresChange &change)
{
    logLine(received, tag, QStringLiteral("Received insights update: ") + textOf(change));
    // The channel asks for updates only; anything else is not ours to act on.
    if (change.type != QLatin1String("UPDATE") || !change.record.contains(QLatin1String("cached_insights")))
        return;
    logLine(radio, tag, QStringLiteral("cached_insights was updated"));
    handleInsightsUpdate();
}

// The notification carries only a time, not the insights, so receivers have to fetch them.
void RealtimeSyncService::handleInsightsUpdate()
{
    const QDateTime now = Clock::current().now();
    touchLastSyncTime();
    m_center.post(realtimeInsightsDidChange, {{QStringLiteral("timestamp"), now}});
}

} // namespace wenu
