#pragma once

// Realtime subscribers and helpers shared by the devstack's load benchmarks.

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <deque>
#include <functional>
#include <vector>

namespace wenu::bench {

// Runs the event loop until done() or the deadline; false on the deadline.
bool runUntil(const std::function<bool()> &done, int timeoutMs);

// "p50 …, p95 …, p99 …, max … (n samples)" of microsecond samples, in ms.
QString percentiles(std::vector<qint64> micros);

// A 1.0.0 join of a public topic.
QString joinFrame(const QString &ref, bool ack, const QString &topic);

// Healthy subscribers on a thread of their own: the subscribers are spread
// over a few threads so that this program reading 1,000 sockets does not
// queue the receipts behind one another and pass that off as fan-out time.
// Each broadcast's payload carries "sent": the sender's nowMicroseconds().
class SubscriberGroup : public QObject
{
public:
    SubscriberGroup(const QUrl &url, const QString &topic, int count);

    // Runs on the group's thread.
    void open();

    int joined() const { return m_joined; }
    // Read once the thread has stopped.
    int completeCount(int broadcasts) const;
    int minimumReceived() const;
    const std::vector<qint64> &latencies() const { return m_latencies; }
    // Each receipt's "sent" stamp and arrival, in the order they came.
    struct Receipt
    {
        qint64 sent;
        qint64 at;
    };
    const std::vector<Receipt> &receipts() const { return m_receipts; }

private:
    QUrl m_url;
    QString m_topic;
    int m_count;
    std::atomic<int> m_joined{0};
    std::deque<int> m_received;
    std::vector<qint64> m_latencies;
    std::vector<Receipt> m_receipts;
};

} // namespace wenu::bench
