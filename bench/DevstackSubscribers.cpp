/*
 * Opens a group of web socket subscribers that join one topic, stamps each broadcast as it arrives
 * and summarises the delays. open() creates the sockets, and their handlers then do the rest from
 * the event loop: send the join once connected, count the replies, and store a latency and a
 * receipt for each stamped frame. Only the joined count is atomic, so the other results are for
 * reading after the group's thread has stopped. runUntil() and percentiles() serve the waiting and
 * the reporting.
 */
#include "bench/DevstackSubscribers.h"

#include "bench/MonotonicMicroseconds.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWebSocket>

#include <algorithm>

namespace wenu::bench {

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

QString percentiles(std::vector<qint64> micros)
{
    if (micros.empty())
        return QStringLiteral("no samples");
    std::sort(micros.begin(), micros.end());
    // The sample at index share * size, rounded down and kept within the last one. With 10 samples
    // p50 reads index 5, while p95 (9.5) and p99 (9.9) both read index 9, the maximum.
    const auto at = [&](double share) {
        return double(micros[std::min(micros.size() - 1, std::size_t(share * double(micros.size())))]) / 1000.0;
    };
    return QStringLiteral("p50 %1 ms, p95 %2 ms, p99 %3 ms, max %4 ms (%5 samples)")
        .arg(at(0.50), 0, 'f', 2)
        .arg(at(0.95), 0, 'f', 2)
        .arg(at(0.99), 0, 'f', 2)
        .arg(double(micros.back()) / 1000.0, 0, 'f', 2)
        .arg(micros.size());
}

QString joinFrame(const QString &ref, bool ack, const QString &topic)
{
    const QJsonObject config{{"broadcast", QJsonObject{{"self", false}, {"ack", ack}}}, {"private", false}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"topic", topic},
                                                       {"event", "phx_join"},
                                                       {"payload", QJsonObject{{"config", config}}},
                                                       {"ref", ref}})
                                 .toJson(QJsonDocument::Compact));
}

SubscriberGroup::SubscriberGroup(const QUrl &url, const QString &topic, int count)
    : m_url(url)
    , m_topic(topic)
    , m_count(count)
{ }

void SubscriberGroup::open()
{
    for (int i = 0; i < m_count; ++i) {
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        // A deque keeps its elements in place as it grows at the end, so the pointer the handler
        // captures stays valid; a vector could move them.
        auto *received = &m_received.emplace_back(0);
        connect(socket, &QWebSocket::connected, socket,
                [this, socket] { socket->sendTextMessage(joinFrame(QStringLiteral("1"), false, m_topic)); });
        connect(socket, &QWebSocket::textMessageReceived, socket, [this, received](const QString &text) {
            // Stamped first and read by hand: no JSON parsing in the figure.
            const qint64 at = nowMicroseconds();
            if (text.contains(QLatin1String("\"phx_reply\""))) {
                ++m_joined;
                return;
            }
            static const QLatin1String key("\"sent\":\"");
            const qsizetype start = text.indexOf(key);
            if (start < 0)
                return;
            ++*received;
            const qsizetype end = text.indexOf(QLatin1Char('"'), start + key.size());
            // The stamp is a quoted number right after the 8 characters of the key: in
            // "sent":"1500" the digits start at start + 8 and run up to the closing quote.
            const qint64 sent = QStringView(text).mid(start + key.size(), end - start - key.size()).toLongLong();
            m_latencies.push_back(at - sent);
            m_receipts.push_back(Receipt{sent, at});
        });
        socket->open(m_url);
    }
}

int SubscriberGroup::completeCount(int broadcasts) const
{
    return int(std::count_if(m_received.begin(), m_received.end(), [&](int n) { return n >= broadcasts; }));
}

// An empty group gives 0, as there is no minimum element to dereference.
int SubscriberGroup::minimumReceived() const
{
    return m_received.empty() ? 0 : *std::min_element(m_received.begin(), m_received.end());
}

} // namespace wenu::bench
