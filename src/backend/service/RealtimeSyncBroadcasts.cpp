// The desktop's outgoing messages on the sync channel.
#include "backend/service/RealtimeSyncService.h"

#include "backend/realtime/RealtimeChannel.h"
#include "base/Clock.h"
#include "base/Log.h"

namespace wenu {

namespace {

// Logged in front of each line from this service's outgoing half; the receiving half logs under
// the same word, so both sides of the channel read as one trace.
const QString tag = QStringLiteral("RealtimeSync");
const QString radio = QStringLiteral("📡");
const QString sent = QStringLiteral("📤");
// The receiving half filters on these same two event names, so a change to either has to be made
// there as well.
const QString syncEvent = QStringLiteral("sync");
const QString sessionEvent = QStringLiteral("work_session");
// Put in each payload as "source". It must stay equal to the word isOwnMessage compares with, or
// the service would act on its own broadcasts when they come back.
const QString desktop = QStringLiteral("desktop");

// A send the channel could not make is not reported as made.
void logNotSent(const QString &event)
{
    logLine(QStringLiteral("❌"), tag,
            QStringLiteral("Broadcast on '%1' was not sent - channel not subscribed").arg(event));
}

} // namespace

// Converted to UTC before the time is cut to whole seconds, so the text ends in Z. At two hours
// ahead of UTC, 09:05:07.842 becomes 07:05:07Z.
QString RealtimeSyncService::timestamp()
{
    QDateTime now = Clock::current().now().toUTC();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now.toString(Qt::ISODate);
}

// Both parts are needed. While a setup waits, m_channel is already set but m_isListening is still
// false; while a stop waits, m_channel is cleared first and m_isListening may still be true.
bool RealtimeSyncService::canSend() const
{
    return m_channel && m_isListening;
}

// Callers check m_channel first and do not suspend between that check and this call, so the
// pointer is set on entry. The parameters are taken by value because the coroutine still needs
// them after it has suspended.
QCoro::Task<bool> RealtimeSyncService::send(QString event, QJsonObject payload)
{
    // A local copy of the pointer, since stopListening can clear the member while the send is
    // waiting. After the wait no member is read.
    const QPointer<RealtimeChannel> channel = m_channel;
    const RealtimeChannel::SendResult result = co_await channel->sendBroadcast(event, payload);
    // A result other than ok counts as not sent: it is logged here once, and callers just leave
    // out their own success line.
    if (result != RealtimeChannel::SendResult::ok) {
        logNotSent(event);
        co_return false;
    }
    co_return true;
}

// The constructor hands this to SupabaseService as its change broadcaster. The two conditions of
// canSend are tested one by one here, so that the log tells which of them stopped the broadcast. A
// failure ends in the log, as the task carries no result.
QCoro::Task<> RealtimeSyncService::broadcastChange(QString table)
{
    logLine(radio, tag,
            QStringLiteral("broadcastChange called for: %1 | isListening=%2 | channel=%3")
                .arg(table, boolText(m_isListening), boolText(!m_channel.isNull())));
    if (!m_channel) {
        logLine(radio, tag, QStringLiteral("❌ Cannot broadcast - channel is nil"));
        co_return;
    }
    if (!m_isListening) {
        logLine(radio, tag, QStringLiteral("❌ Cannot broadcast - isListening=false"));
        co_return;
    }
    // The table name is what the receiver picks its notification by; no row data is sent, so the
    // receiver has to load the change itself.
    const QJsonObject payload{{QStringLiteral("table"), table},
                              {QStringLiteral("source"), desktop},
                              {QStringLiteral("timestamp"), timestamp()}};
    if (co_await send(syncEvent, payload))
        logLine(sent, tag, QStringLiteral("✅ Broadcasted change for table: ") + table);
}

// Start, end and task completion share one event name and are told apart by "action", which the
// receiver branches on.
QCoro::Task<> RealtimeSyncService::broadcastWorkSessionStart(QString sessionId, bool isLocked,
                                                             std::optional<qint64> lockDurationSeconds)
{
    if (!canSend()) {
        logLine(radio, tag, QStringLiteral("Cannot broadcast session start - not connected"));
        co_return;
    }
    QJsonObject payload{{QStringLiteral("action"), QStringLiteral("start")},
                        {QStringLiteral("sessionId"), sessionId},
                        {QStringLiteral("source"), desktop},
                        {QStringLiteral("isLocked"), isLocked},
                        {QStringLiteral("timestamp"), timestamp()}};
    // Left out when there is none, instead of being sent as 0: a reader takes a missing key as no
    // duration, while 0 is a valid duration in the 0 to 24 hours range.
    if (lockDurationSeconds)
        payload.insert(QStringLiteral("lockDurationSeconds"), *lockDurationSeconds);
    if (co_await send(sessionEvent, payload)) {
        logLine(sent, tag,
                QStringLiteral("Broadcasted work session start: %1 (locked: %2)").arg(sessionId, boolText(isLocked)));
    }
}

// Carries just the id of the session; lock and task fields are absent, and the reader gives those
// their defaults.
QCoro::Task<> RealtimeSyncService::broadcastWorkSessionEnd(QString sessionId)
{
    if (!canSend()) {
        logLine(radio, tag, QStringLiteral("Cannot broadcast session end - not connected"));
        co_return;
    }
    const QJsonObject payload{{QStringLiteral("action"), QStringLiteral("end")},
                              {QStringLiteral("sessionId"), sessionId},
                              {QStringLiteral("source"), desktop},
                              {QStringLiteral("timestamp"), timestamp()}};
    if (co_await send(sessionEvent, payload))
        logLine(sent, tag, QStringLiteral("Broadcasted work session end: ") + sessionId);
}

// The ids of both the task and the item go along, since the reader in this program builds a
// completed task only when it has the two.
QCoro::Task<> RealtimeSyncService::broadcastTaskCompleted(QString sessionId, QString taskId, QString itemId,
                                                          QString itemName, qint64 durationSeconds)
{
    if (!canSend()) {
        logLine(radio, tag, QStringLiteral("Cannot broadcast task completion - not connected"));
        co_return;
    }
    const QJsonObject payload{{QStringLiteral("action"), QStringLiteral("task_completed")},
                              {QStringLiteral("sessionId"), sessionId},
                              {QStringLiteral("taskId"), taskId},
                              {QStringLiteral("itemId"), itemId},
                              {QStringLiteral("itemName"), itemName},
                              {QStringLiteral("durationSeconds"), durationSeconds},
                              {QStringLiteral("source"), desktop},
                              {QStringLiteral("timestamp"), timestamp()}};
    // The name goes into the payload as it is and is escaped for the log line alone, so line
    // breaks in a name cannot split the log.
    if (co_await send(sessionEvent, payload)) {
        logLine(
            sent, tag,
            QStringLiteral("Broadcasted task completion: %1 for session %2").arg(escapedForLog(itemName), sessionId));
    }
}

// Takes the same path as broadcastChange but reports the outcome: true means the channel answered
// ok, false means it was missing, not listening or refused the send.
QCoro::Task<bool> RealtimeSyncService::sendTestBroadcast()
{
    if (!m_channel) {
        logLine(radio, tag, QStringLiteral("❌ Cannot send test - channel is nil"));
        co_return false;
    }
    if (!m_isListening) {
        logLine(radio, tag, QStringLiteral("❌ Cannot send test - not listening"));
        co_return false;
    }
    // The desktop marker makes this service ignore the ping if it is echoed back, so a test
    // triggers no reload here.
    const QJsonObject payload{{QStringLiteral("table"), QStringLiteral("_test_ping")},
                              {QStringLiteral("source"), desktop},
                              {QStringLiteral("timestamp"), timestamp()}};
    if (!co_await send(syncEvent, payload))
        co_return false;
    logLine(radio, tag, QStringLiteral("✅ Test broadcast sent!"));
    co_return true;
}

} // namespace wenu
