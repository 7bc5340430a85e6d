// The devstack's limits under load: 1,000 realtime subscribers of one topic
// receive a sender's broadcasts while a subscriber that never reads and a
// flood of idle connections (more than the connection cap) try to wear the
// stand-in down, and a bystander keeps reading over REST. Reports the fan-out
// latency of the healthy subscribers (goal: p99 under 50 ms), split into the
// time to a broadcast's first copy and each reader thread's first-to-last
// span, the bystander's latency, and what the limits did. Every loop is
// bounded in count and time, and everything talks to 127.0.0.1 only.
//
//   devstack_flood_bench [--subscribers 1000] [--idle 3000] [--cap 2000]
//                        [--broadcasts 100] [--interval-ms 50] [--seconds 60]
//
// Exits with 1 when a healthy subscriber missed a broadcast, the bystander got
// an error, or the slow subscriber was not cut off.

#include "bench/DevstackSubscribers.h"
#include "bench/MonotonicMicroseconds.h"
#include "support/Devstack.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace {

const QString topic = QStringLiteral("realtime:flood");
// Only the slow subscriber listens here: large broadcasts that fill its buffer
// without loading the healthy subscribers.
const QString bulkTopic = QStringLiteral("realtime:flood-bulk");

using wenu::bench::joinFrame;
using wenu::bench::nowMicroseconds;
using wenu::bench::percentiles;
using wenu::bench::runUntil;
using wenu::bench::SubscriberGroup;

// Connections that open and then send nothing; lives on a thread of its own.
class IdleFlood : public QObject
{
public:
    void open(quint16 port, int count, const QDeadlineTimer &budget)
    {
        for (int i = 0; i < count && !budget.hasExpired(); ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QStringLiteral("127.0.0.1"), port);
            m_sockets.push_back(std::move(socket));
            if (i % 200 == 199)
                QCoreApplication::processEvents();
        }
    }
    int openCount() const
    {
        return int(std::count_if(m_sockets.begin(), m_sockets.end(),
                                 [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }));
    }
    // The sockets belong to this thread: closed here.
    void close() { m_sockets.clear(); }

private:
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
};

// Where a broadcast's fan-out time goes: until its first copy arrives
// anywhere (the stand-in taking it in, and one reader waking), and from a
// reader thread's first copy to its last (the stand-in writing that thread's
// share, and the thread reading it).
struct ArrivalSplit
{
    std::vector<qint64> first;
    std::vector<qint64> readerSpan;
};

ArrivalSplit splitArrivals(const std::vector<std::unique_ptr<SubscriberGroup>> &groups)
{
    std::map<qint64, qint64> firstAt; // by "sent"
    ArrivalSplit split;
    for (const auto &group : groups) {
        std::map<qint64, std::pair<qint64, qint64>> span;
        for (const SubscriberGroup::Receipt &receipt : group->receipts()) {
            auto &range = span.try_emplace(receipt.sent, receipt.at, receipt.at).first->second;
            range = {std::min(range.first, receipt.at), std::max(range.second, receipt.at)};
            qint64 &first = firstAt.try_emplace(receipt.sent, receipt.at).first->second;
            first = std::min(first, receipt.at);
        }
        for (const auto &[sent, range] : span)
            split.readerSpan.push_back(range.second - range.first);
    }
    for (const auto &[sent, at] : firstAt)
        split.first.push_back(at - sent);
    return split;
}

// A websocket client frame (masked with a zero mask) for the raw slow subscriber.
QByteArray clientTextFrame(const QByteArray &payload)
{
    QByteArray frame("\x81", 1);
    frame.append(char(0x80 | 126));
    frame.append(char((payload.size() >> 8) & 0xff));
    frame.append(char(payload.size() & 0xff));
    frame.append(QByteArray(4, '\0'));
    return frame + payload;
}

int run(int argc, char **argv)
{
    // GLib's event loop walks a list on every socket notifier change; with
    // thousands of sockets that list, not the work, would be the cost. (The
    // stand-in uses the plain loop itself.)
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const auto option = [&parser](const char *name, const char *fallback) {
        parser.addOption(
            QCommandLineOption(QLatin1String(name), QLatin1String(name), QStringLiteral("n"), QLatin1String(fallback)));
    };
    option("subscribers", "1000");
    option("idle", "3000");
    option("cap", "2000");
    option("broadcasts", "100");
    option("interval-ms", "50");
    option("seconds", "60");
    parser.process(app);
    const int subscriberCount = std::clamp(parser.value("subscribers").toInt(), 1, 5000);
    const int idleCount = std::clamp(parser.value("idle").toInt(), 0, 10000);
    const int cap = std::clamp(parser.value("cap").toInt(), subscriberCount + 10, 20000);
    const int broadcasts = std::clamp(parser.value("broadcasts").toInt(), 1, 10000);
    const int intervalMs = std::clamp(parser.value("interval-ms").toInt(), 1, 10000);
    const int budgetMs = std::clamp(parser.value("seconds").toInt(), 5, 600) * 1000;
    QDeadlineTimer budget(budgetMs);

    Devstack devstack({QStringLiteral("--max-connections"), QString::number(cap),
                       QStringLiteral("--realtime-buffer-bytes"), QStringLiteral("1048576")});
    const QUrl base = devstack.baseUrl();
    QUrl socketUrl = base;
    socketUrl.setScheme(QStringLiteral("ws"));
    socketUrl.setPath(QStringLiteral("/realtime/v1/websocket"));
    socketUrl.setQuery(QStringLiteral("apikey=%1&vsn=1.0.0").arg(devstack.anonKey()));
    std::printf("Stand-in at %s: %d subscribers, %d idle connections against a cap of %d, %d broadcasts every %d ms\n",
                qPrintable(base.toString()), subscriberCount, idleCount, cap, broadcasts, intervalMs);

    // 1. Healthy subscribers, joined, on four threads.
    constexpr int threadCount = 4;
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<std::unique_ptr<SubscriberGroup>> groups;
    for (int i = 0; i < threadCount; ++i) {
        const int count = subscriberCount / threadCount + (i < subscriberCount % threadCount ? 1 : 0);
        auto group = std::make_unique<SubscriberGroup>(socketUrl, topic, count);
        auto thread = std::make_unique<QThread>();
        group->moveToThread(thread.get());
        thread->start();
        QMetaObject::invokeMethod(group.get(), [g = group.get()] { g->open(); });
        groups.push_back(std::move(group));
        threads.push_back(std::move(thread));
    }
    const auto joined = [&] {
        int sum = 0;
        for (const auto &group : groups)
            sum += group->joined();
        return sum;
    };
    if (!runUntil([&] { return joined() == subscriberCount; }, std::min<int>(60000, int(budget.remainingTime())))) {
        std::printf("Only %d of %d subscribers joined\n", joined(), subscriberCount);
        return 1;
    }

    // 2. A subscriber that stops reading once it has joined.
    QTcpSocket slow;
    // A small window keeps the kernel from buffering megabytes on its behalf.
    slow.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    slow.connectToHost(QStringLiteral("127.0.0.1"), base.port());
    slow.waitForConnected(5000);
    slow.write("GET /realtime/v1/websocket?apikey=" + devstack.anonKey().toLatin1()
               + "&vsn=1.0.0 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray slowReceived;
    runUntil([&] { return (slowReceived += slow.readAll()).contains("\r\n\r\n"); }, 5000);
    slow.write(clientTextFrame(joinFrame(QStringLiteral("1"), false, topic).toUtf8()));
    slow.write(clientTextFrame(joinFrame(QStringLiteral("2"), false, bulkTopic).toUtf8()));
    runUntil([&] { return (slowReceived += slow.readAll()).count("phx_reply") == 2; }, 5000);
    slow.setReadBufferSize(1);

    // 3. The idle flood: more connections than the cap leaves room for, on a
    // thread of their own that sleeps once they are open. On the main thread,
    // whose loop wakes for every reply to the sender and the bystander, each
    // wake-up polled them all, in the processor share the readers need too.
    IdleFlood idle;
    QThread idleThread;
    idle.moveToThread(&idleThread);
    idleThread.start();
    QMetaObject::invokeMethod(
        &idle, [&] { idle.open(quint16(base.port()), idleCount, budget); }, Qt::BlockingQueuedConnection);

    // 4. The sender, and the bystander reading over REST meanwhile.
    QWebSocket sender;
    bool senderJoined = false;
    QObject::connect(&sender, &QWebSocket::connected, &sender, [&] {
        sender.sendTextMessage(joinFrame("1", true, topic));
        sender.sendTextMessage(joinFrame("0", false, bulkTopic));
    });
    QObject::connect(&sender, &QWebSocket::textMessageReceived, &sender, [&](const QString &text) {
        if (text.contains(QLatin1String("\"ref\":\"1\"")))
            senderJoined = true;
    });
    sender.open(socketUrl);
    runUntil([&] { return senderJoined; }, 10000);

    QNetworkAccessManager network;
    std::vector<qint64> bystander;
    int bystanderErrors = 0;
    bool inFlight = false;
    QTimer bystanderTimer;
    QObject::connect(&bystanderTimer, &QTimer::timeout, &network, [&] {
        if (inFlight)
            return;
        QNetworkRequest request(QUrl(base.toString() + QStringLiteral("/rest/v1/projects?select=id&limit=1")));
        request.setRawHeader("apikey", devstack.anonKey().toLatin1());
        const qint64 started = nowMicroseconds();
        inFlight = true;
        QNetworkReply *reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, started] {
            inFlight = false;
            if (reply->error() == QNetworkReply::NoError)
                bystander.push_back(nowMicroseconds() - started);
            else
                ++bystanderErrors;
            reply->deleteLater();
        });
    });
    bystanderTimer.start(100);

    const QString padding(500, QLatin1Char('p'));
    const QString bulk(100000, QLatin1Char('b'));
    // 10 MB in all: more than the kernel buffers on the way and the limit hold together.
    // Built once: the same 100 kB each tick, and this thread's time is the readers' too.
    const QJsonObject filler{{"type", "broadcast"}, {"event", "bulk"}, {"payload", QJsonObject{{"pad", bulk}}}};
    const QString bulkFrame = QString::fromUtf8(
        QJsonDocument(QJsonObject{{"topic", bulkTopic}, {"event", "broadcast"}, {"payload", filler}, {"ref", "b"}})
            .toJson(QJsonDocument::Compact));
    for (int i = 0; i < broadcasts && !budget.hasExpired(); ++i) {
        sender.sendTextMessage(bulkFrame);
        const QJsonObject payload{
            {"type", "broadcast"},
            {"event", "tick"},
            {"payload", QJsonObject{{"sent", QString::number(nowMicroseconds())}, {"i", i}, {"pad", padding}}}};
        sender.sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{"topic", topic},
                                                                           {"event", "broadcast"},
                                                                           {"payload", payload},
                                                                           {"ref", QString::number(i + 2)}})
                                                     .toJson(QJsonDocument::Compact)));
        runUntil([] { return false; }, intervalMs);
    }
    // Give the last broadcast time to arrive everywhere, then stop the readers.
    runUntil([] { return false; }, 2000);
    for (const auto &thread : threads) {
        thread->quit();
        thread->wait();
    }
    std::vector<qint64> fanOut;
    for (const auto &group : groups)
        fanOut.insert(fanOut.end(), group->latencies().begin(), group->latencies().end());
    bystanderTimer.stop();
    runUntil([&] { return !inFlight; }, 5000);

    int complete = 0;
    for (const auto &group : groups)
        complete += group->completeCount(broadcasts);
    slow.setReadBufferSize(0);
    runUntil([&] { return slow.state() != QAbstractSocket::ConnectedState; }, 5000);
    const bool slowCutOff = slow.state() != QAbstractSocket::ConnectedState;
    int idleOpen = 0;
    QMetaObject::invokeMethod(
        &idle, [&] { idleOpen = idle.openCount(); }, Qt::BlockingQueuedConnection);

    std::printf("Fan-out to the healthy subscribers: %s\n", qPrintable(percentiles(fanOut)));
    const ArrivalSplit split = splitArrivals(groups);
    std::printf("  first copy of each broadcast to arrive: %s\n", qPrintable(percentiles(split.first)));
    std::printf("  one reader thread, its first copy to its last: %s\n", qPrintable(percentiles(split.readerSpan)));
    std::printf("Subscribers that got every broadcast: %d of %d\n", complete, subscriberCount);
    std::printf("REST bystander during the flood: %s, %d errors\n", qPrintable(percentiles(bystander)),
                bystanderErrors);
    std::printf("Slow subscriber cut off: %s\n", slowCutOff ? "yes" : "no");
    std::printf("Idle connections this side still sees open: %d of %d (cap %d)\n", idleOpen, idleCount, cap);
    const bool clean = complete == subscriberCount && bystanderErrors == 0 && slowCutOff;
    QMetaObject::invokeMethod(
        &idle, [&] { idle.close(); }, Qt::BlockingQueuedConnection);
    idleThread.quit();
    idleThread.wait();
    // Sockets belong to their threads, which have stopped: destroy them there.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        threads[i]->start();
        QMetaObject::invokeMethod(
            groups[i].get(), [g = groups[i].release()] { delete g; }, Qt::BlockingQueuedConnection);
        threads[i]->quit();
        threads[i]->wait();
    }
    return clean ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
