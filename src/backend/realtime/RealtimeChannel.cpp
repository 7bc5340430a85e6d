/*
 * Takes one topic through joining, serving and leaving over the client's socket. Requests go out
 * through push(), which files a handler under the request's ref; a reply, the time-out or
 * abandonPushes() takes the entry out and runs it. Status changes go through setStatus(), which
 * also settles what subscribe() and unsubscribe() wait on. m_joinRef tells frames of the present
 * join from those of an earlier one and is empty while no join has been sent. m_wantsJoined
 * decides whether a failure leads to another try.
 */
#include "backend/realtime/RealtimeChannel.h"

#include "backend/realtime/PhoenixFrame.h"
#include "backend/realtime/RealtimeClient.h"

#include <QJsonArray>
#include <QMetaEnum>

#include <utility>

namespace wenu {

namespace {

const QString topicPrefix = QStringLiteral("realtime:");

QString textOf(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

void cancel(Clock::TimerPtr &timer)
{
    if (timer)
        std::exchange(timer, nullptr)->cancel();
}

} // namespace

RealtimeChannel::RealtimeChannel(RealtimeClient &client, const QString &name, const RealtimeChannelConfig &config)
    : QObject(&client)
    , m_client(client)
    , m_name(name)
    , m_topic(topicPrefix + name)
    , m_config(config)
{ }

// As a child of the client, the channel may be destroyed when the client is already down to its
// QObject base, so nothing here may use m_client. The waiting calls are settled directly and not
// through setStatus(), which would emit a signal from a dying object.
RealtimeChannel::~RealtimeChannel()
{
    cancel(m_rejoinTimer);
    abandonPushes();
    if (m_subscribeResult)
        m_subscribeResult->settle(m_status == Status::subscribing ? Status::closed : m_status);
    if (m_leaveResult)
        m_leaveResult->settle(true);
}

// The text is the enumerator's own name, so renaming an enumerator changes what this returns.
QString RealtimeChannel::statusName(Status status)
{
    return QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(int(status)));
}

// Calls made while a join is under way share its result and send no second join. A new attempt
// starts with the retry count and the last error cleared.
QCoro::Task<RealtimeChannel::Status> RealtimeChannel::subscribe()
{
    m_wantsJoined = true;
    if (m_status == Status::subscribed)
        co_return Status::subscribed;
    if (m_status != Status::subscribing) {
        m_joinRetries = 0;
        m_lastError.clear();
        sendJoin();
    }
    // sendJoin() emits statusChanged, and a slot may already have moved the status on. Waiting
    // then would be for a change that has already happened.
    if (m_status != Status::subscribing)
        co_return m_status;
    if (!m_subscribeResult)
        m_subscribeResult.emplace();
    // A copy, because setStatus() empties the member when it settles the result.
    const Deferred<Status> result = *m_subscribeResult;
    // The channel may be gone by the time the join settles: nothing of it is touched after this.
    co_return co_await result;
}

QCoro::Task<> RealtimeChannel::unsubscribe()
{
    m_wantsJoined = false;
    cancel(m_rejoinTimer);
    const bool joined = m_status == Status::subscribed || m_status == Status::subscribing;
    // Subscribing with an empty join ref means the join still waits for the socket, so the service
    // has nothing to leave and the channel finishes at once.
    if (joined && !m_joinRef.isEmpty()) {
        setStatus(Status::unsubscribing);
        // finishLeave() abandons the open pushes itself, so acting on an abandoned leave would
        // enter it a second time. The status check ignores a late answer when subscribe() was
        // called again in the meantime.
        const bool sent = push(QStringLiteral("phx_leave"), {}, [this](const Outcome &outcome) {
            if (outcome.kind != Outcome::abandoned && m_status == Status::unsubscribing)
                finishLeave();
        });
        if (!sent)
            finishLeave();
    } else if (m_status != Status::unsubscribing) {
        finishLeave();
    }
    // Reached with the status still unsubscribing when the leave is on its way, whether this call
    // sent it or an earlier one did; both then wait for the same result.
    if (m_status != Status::unsubscribing)
        co_return;
    if (!m_leaveResult)
        m_leaveResult.emplace();
    const Deferred<bool> left = *m_leaveResult;
    co_await left;
}

QCoro::Task<RealtimeChannel::SendResult> RealtimeChannel::sendBroadcast(QString event, QJsonObject payload)
{
    if (m_status != Status::subscribed)
        co_return SendResult::error;
    const QJsonObject message{{QLatin1String("type"), QStringLiteral("broadcast")},
                              {QLatin1String("event"), event},
                              {QLatin1String("payload"), payload}};
    if (!m_config.broadcastAck)
        co_return push(QStringLiteral("broadcast"), message, nullptr) ? SendResult::ok : SendResult::error;

    // The handler holds its own copy of the result and not the channel, so a broadcast can still
    // be answered with an error while the channel is being destroyed.
    Deferred<SendResult> result;
    const bool sent = push(QStringLiteral("broadcast"), message, [result](const Outcome &outcome) mutable {
        switch (outcome.kind) {
        case Outcome::reply:
            result.settle(outcome.status == QLatin1String("ok") ? SendResult::ok : SendResult::error);
            break;
        case Outcome::timedOut: result.settle(SendResult::timedOut); break;
        case Outcome::abandoned: result.settle(SendResult::error); break;
        }
    });
    if (!sent)
        co_return SendResult::error;
    co_return co_await result;
}

// Replies are sorted out first because they are matched by their own ref, whatever join they
// belong to. Other frames must carry the present join ref or none.
void RealtimeChannel::handleFrame(const PhoenixFrame &frame)
{
    if (frame.event == QLatin1String("phx_reply")) {
        handleReply(frame);
        return;
    }
    // What the service sends for an earlier join of this topic no longer applies.
    if (!frame.joinRef.isEmpty() && frame.joinRef != m_joinRef)
        return;
    // A channel still waiting for the socket does not count as joined, so a close or an error
    // cannot concern it.
    const bool joined = m_status == Status::subscribed || (m_status == Status::subscribing && !m_joinRef.isEmpty());

    if (frame.event == QLatin1String("broadcast")) {
        if (m_status == Status::subscribed)
            handleBroadcast(frame.payload);
    } else if (frame.event == QLatin1String("postgres_changes")) {
        if (m_status == Status::subscribed)
            handlePostgresChange(frame.payload);
    } else if (frame.event == QLatin1String("system")) {
        if (textOf(frame.payload, QLatin1String("status")) == QLatin1String("error"))
            m_lastError = textOf(frame.payload, QLatin1String("message"));
        Q_EMIT systemMessageReceived(frame.payload);
    } else if (frame.event == QLatin1String("phx_close")) {
        if (m_status == Status::unsubscribing) {
            finishLeave();
        } else if (joined) {
            // A close by the service is final: the wish to be joined is dropped and no retry
            // follows, unlike after phx_error. Abandoning the pushes ends waiting broadcasts now
            // instead of at their time-outs.
            abandonPushes();
            m_wantsJoined = false;
            m_joinRef.clear();
            setStatus(Status::closed);
        }
    } else if (frame.event == QLatin1String("phx_error")) {
        if (joined) {
            abandonPushes();
            m_joinRef.clear();
            failJoin(Status::channelError, QStringLiteral("The channel failed on the service"), true);
        }
    }
}

void RealtimeChannel::handleReply(const PhoenixFrame &frame)
{
    // The entry leaves the map before its handler runs, since the handler may push or abandon
    // pushes in turn. A second reply with the same ref then finds nothing and is dropped.
    auto node = m_pushes.extract(frame.ref);
    if (node.empty())
        return;
    cancel(node.mapped().timer);
    QString status = textOf(frame.payload, QLatin1String("status"));
    // A reply without a readable status is treated as a refusal.
    if (status.isEmpty())
        status = QStringLiteral("error");
    node.mapped().handler(Outcome{Outcome::reply, status, frame.payload.value(QLatin1String("response")).toObject()});
}

void RealtimeChannel::handleBroadcast(const QJsonObject &payload)
{
    const QJsonValue event = payload.value(QLatin1String("event"));
    if (event.isString())
        Q_EMIT broadcastReceived(event.toString(), payload);
}

void RealtimeChannel::handlePostgresChange(const QJsonObject &payload)
{
    const std::optional<PostgresChange> change = PostgresChange::fromPayload(payload);
    if (!change)
        return;
    // Returning at the first match passes a change on once even when several filters caught it:
    // with ids 3 and 8 both belonging to this channel, one signal goes out.
    for (const qint64 id : change->subscriptionIds) {
        if (m_subscriptionIds.contains(id)) {
            Q_EMIT postgresChangeReceived(*change);
            return;
        }
    }
}

// Besides channels waiting in subscribing, this picks up those a drop left in channelError;
// sendJoin() cancels any rejoin timer they still have.
void RealtimeChannel::socketOpened()
{
    if (m_wantsJoined && m_status != Status::subscribed)
        sendJoin();
}

// m_wantsJoined stays set, so socketOpened() joins again after the client reconnects. A
// subscribe() still waiting does not last until then: it completes with channelError.
void RealtimeChannel::socketLost()
{
    abandonPushes();
    if (m_status == Status::unsubscribing) {
        finishLeave();
        return;
    }
    m_joinRef.clear();
    m_subscriptionIds.clear();
    if (m_status == Status::subscribed || m_status == Status::subscribing)
        setStatus(m_wantsJoined ? Status::channelError : Status::unsubscribed);
}

void RealtimeChannel::socketClosed()
{
    // Must be read before m_wantsJoined is reset below. A channel waiting to rejoin becomes
    // closed, whereas one whose join was refused keeps its channelError.
    const bool alive = m_wantsJoined || m_status == Status::subscribed || m_status == Status::subscribing;
    cancel(m_rejoinTimer);
    abandonPushes();
    m_wantsJoined = false;
    m_joinRef.clear();
    m_subscriptionIds.clear();
    if (m_status == Status::unsubscribing)
        setStatus(Status::unsubscribed);
    else if (alive)
        setStatus(Status::closed);
}

// Channels that are not subscribed are skipped, as sendJoin() puts the current token into the next
// join.
void RealtimeChannel::pushAccessToken(const QString &token)
{
    if (m_status == Status::subscribed)
        push(QStringLiteral("access_token"), QJsonObject{{QLatin1String("access_token"), token}}, nullptr);
}

// Starts afresh: the old join ref and subscription ids go first, so frames carrying an earlier
// join's ref no longer match. The join ref stays empty until a join is really sent.
void RealtimeChannel::sendJoin()
{
    cancel(m_rejoinTimer);
    m_subscriptionIds.clear();
    m_joinRef.clear();
    setStatus(Status::subscribing);
    if (!m_client.isConnected()) {
        // Joined from socketOpened() once the socket is up.
        m_client.connectSocket();
        return;
    }
    const QString ref = m_client.makeRef();
    const QString token = m_client.joinToken();
    // Set before push(), which copies it into the frame, so that the join carries the same value
    // as its ref and its join ref.
    m_joinRef = ref;
    const QJsonObject payload{{QLatin1String("config"), m_config.toJson()}, {QLatin1String("access_token"), token}};
    push(
        QStringLiteral("phx_join"), payload,
        [this, ref, token](const Outcome &outcome) {
            // Only the join still in force may change the status. If the user left and joined
            // again, m_joinRef may be 9 when the answer to ref 5 arrives, and that answer is
            // ignored.
            if (outcome.kind == Outcome::abandoned || m_status != Status::subscribing || m_joinRef != ref)
                return;
            if (outcome.kind == Outcome::timedOut)
                failJoin(Status::timedOut, {}, true);
            else if (outcome.status == QLatin1String("ok"))
                acceptJoin(outcome.response);
            else
                failJoin(Status::channelError, textOf(outcome.response, QLatin1String("reason")), false);
            // A token that changed while the join was on its way has not reached the service yet.
            if (m_status == Status::subscribed && m_client.joinToken() != token)
                pushAccessToken(m_client.joinToken());
        },
        ref);
}

void RealtimeChannel::acceptJoin(const QJsonObject &response)
{
    // The service answers with the filters it serves, in the order asked, each
    // with the id its changes will carry; anything else means rows would go missing.
    const QJsonArray served = response.value(QLatin1String("postgres_changes")).toArray();
    // Gathered apart from the member and taken over only once every filter has matched, so a
    // refused join leaves no ids behind.
    QList<qint64> ids;
    for (qsizetype i = 0; i < m_config.postgresChanges.size(); ++i) {
        // An answer shorter than the request gives an empty entry here, which matchesReply()
        // refuses. Entries beyond those asked for are not looked at.
        const QJsonObject entry = i < served.size() ? served.at(i).toObject() : QJsonObject();
        if (!m_config.postgresChanges.at(i).matchesReply(entry)) {
            // The leave goes out before the join ref is cleared because push() writes that ref
            // into the frame.
            push(QStringLiteral("phx_leave"), {}, nullptr);
            m_joinRef.clear();
            m_wantsJoined = false;
            m_lastError = QStringLiteral("The service does not serve the channel's postgres changes");
            setStatus(Status::channelError);
            return;
        }
        ids.append(entry.value(QLatin1String("id")).toInteger());
    }
    m_subscriptionIds = ids;
    m_joinRetries = 0;
    setStatus(Status::subscribed);
}

// The count goes up before the delay is worked out, so the first failure asks for the delay of
// attempt 1. It returns to 0 when a join succeeds or subscribe() starts a new attempt.
void RealtimeChannel::failJoin(Status status, const QString &reason, bool mayRetry)
{
    m_lastError = reason;
    if (mayRetry && m_wantsJoined) {
        ++m_joinRetries;
        m_joinRef.clear();
        setStatus(status);
        m_rejoinTimer =
            m_client.clock().singleShot(m_client.options().retryDelay(m_joinRetries), this, [this] { retryJoin(); });
        return;
    }
    m_wantsJoined = false;
    m_joinRef.clear();
    setStatus(status);
}

void RealtimeChannel::retryJoin()
{
    m_rejoinTimer.reset();
    // Tested again because the user may have left or started another join since the failure, even
    // from a slot of the statusChanged it caused.
    if (m_wantsJoined && (m_status == Status::timedOut || m_status == Status::channelError))
        sendJoin();
}

void RealtimeChannel::finishLeave()
{
    abandonPushes();
    m_joinRef.clear();
    m_subscriptionIds.clear();
    setStatus(Status::unsubscribed);
}

// When the frame cannot be sent the handler is dropped without being run, which is why
// unsubscribe() and sendBroadcast() act on the result. Without a handler nothing is filed, and a
// reply is ignored.
bool RealtimeChannel::push(const QString &event, const QJsonObject &payload, OutcomeHandler handler, const QString &ref)
{
    const QString pushRef = ref.isEmpty() ? m_client.makeRef() : ref;
    if (!m_client.send(PhoenixFrame{m_topic, event, payload, pushRef, m_joinRef}))
        return false;
    if (handler) {
        Push &pending = m_pushes[pushRef];
        pending.handler = std::move(handler);
        pending.timer = m_client.clock().singleShot(m_client.options().timeout, this, [this, pushRef] {
            // Looked up by ref and taken out, so a reply arriving after the time-out finds no
            // handler.
            auto node = m_pushes.extract(pushRef);
            if (!node.empty())
                node.mapped().handler(Outcome{Outcome::timedOut, {}, {}});
        });
    }
    return true;
}

// The map is emptied before any handler runs, so a handler that pushes or abandons again cannot
// disturb this loop, and its new push is not abandoned with the old ones.
void RealtimeChannel::abandonPushes()
{
    const std::map<QString, Push> pushes = std::exchange(m_pushes, {});
    for (const auto &[ref, pending] : pushes) {
        if (pending.timer)
            pending.timer->cancel();
        pending.handler(Outcome{Outcome::abandoned, {}, {}});
    }
}

// Setting the present status again does nothing. The new status is stored and the result taken out
// of its member before settling, so code that resumes then sees the new status, and a fresh
// subscribe() gets a result of its own.
void RealtimeChannel::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    if (status != Status::subscribing && m_subscribeResult)
        std::exchange(m_subscribeResult, std::nullopt)->settle(status);
    if (status != Status::unsubscribing && m_leaveResult)
        std::exchange(m_leaveResult, std::nullopt)->settle(true);
    Q_EMIT statusChanged(status);
}

} // namespace wenu
