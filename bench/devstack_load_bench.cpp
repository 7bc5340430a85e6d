// Load on the devstack: concurrent REST clients reading and writing items, and
// realtime subscribers of one public topic receiving a sender's broadcasts,
// all on loopback and on one event loop, for a bounded time. Reports requests
// per second, the broadcast fan-out latency from send to receipt, and errors.
//
//   devstack_load_bench [--seconds 10] [--max-requests 200000] [--clients 32]
//                       [--subscribers 50] [--interval-ms 20]
//
// Exits with 1 when anything failed, so a script can tell a clean run.

#include "bench/MonotonicMicroseconds.h"
#include "support/Devstack.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Puts REST traffic and realtime broadcasts on a devstack at the same time and turns the failures
// it collects into the exit status. main reads the options, creates the users and builds a
// LoadRun, which waits until the sender and the subscribers have joined before it starts the
// requests and the broadcast timer. A REST client sends its next request when its last one is
// answered, and a broadcast carries its number and send time, so a subscriber can check order and
// latency on receipt. Both sides record failures in the one Errors object that LoadRun owns. The
// end has a fixed order: stop sending, wait up to 10 s for open answers and deliveries, leave the
// event loop, compare the row count, then print.
struct Settings
{
    int seconds = 10;
    qint64 maxRequests = 200'000;
    int clients = 32;
    int subscribers = 50;
    int intervalMs = 20;
    // Not settable from the command line. Clients share the users by index, so 32 clients on 4
    // users put 8 clients on each.
    int users = 4;
};

// Failures by kind; a clean run has none.
class Errors
{
public:
    // The kind is the whole message text: two reads answered 500 make one entry with count 2,
    // while a 500 and a 503 make two entries. A new entry starts at 0 before the increment.
    void add(const QString &kind) { ++m_byKind[kind]; }
    qint64 total() const
    {
        qint64 sum = 0;
        for (qint64 count : m_byKind)
            sum += count;
        return sum;
    }
    const QMap<QString, qint64> &byKind() const { return m_byKind; }

private:
    QMap<QString, qint64> m_byKind;
};

using wenu::bench::nowMicroseconds;

// Keeps `clients` requests in flight against /rest/v1/items: three reads of a
// user's newest items for every insert. Each client has its own network access
// manager, since one manager opens at most six connections to a host.
class RestLoad : public QObject
{
    Q_OBJECT

public:
    struct Caller
    {
        QString userId;
        QString token;
    };

    // The errors object is held by reference and must outlive this one. The list of callers must
    // not be empty, because issue() takes the client number modulo its size. Nothing is sent
    // before start().
    RestLoad(const QUrl &baseUrl, const QString &anonKey, const QList<Caller> &callers, const Settings &settings,
             Errors &errors)
        : m_baseUrl(baseUrl)
        , m_anonKey(anonKey.toUtf8())
        , m_callers(callers)
        , m_maxRequests(settings.maxRequests)
        , m_errors(errors)
    {
        for (int i = 0; i < settings.clients; ++i)
            m_networks.push_back(std::make_unique<QNetworkAccessManager>());
    }

    // Begins one chain of requests per client, which answered() then keeps going. With a bound of
    // 5 and 32 clients, five calls send a request and the other 27 return at once.
    void start()
    {
        for (int client = 0; client < int(m_networks.size()); ++client)
            issue(client);
    }

    // Issues nothing more; drained() follows once every request in flight is answered.
    void stop()
    {
        // Set first, so that answers still to come send no successor. If nothing is in flight, no
        // answer will come to report the end, so drained() is emitted from inside this call and
        // its handler must cope with that.
        m_stopping = true;
        drainIfIdle();
    }

    qint64 gets() const { return m_gets; }
    qint64 posts() const { return m_posts; }
    qint64 inserted() const { return m_inserted; }

Q_SIGNALS:
    // Every request has been answered after stop(), or the request bound was reached.
    void drained();

private:
    void issue(int client)
    {
        if (m_stopping || m_issued >= m_maxRequests)
            return;
        // The number is taken before sending and failed requests keep theirs, so the bound limits
        // requests sent, not requests that succeeded.
        const qint64 sequence = m_issued++;
        const Caller &caller = m_callers.at(client % m_callers.size());
        // Numbers run across all clients: 0, 1 and 2 read, 3 inserts, 4 reads again. The mix of
        // three to one therefore holds for the load as a whole, not for a single client.
        const bool post = sequence % 4 == 3;

        QUrl url = m_baseUrl;
        url.setPath(QStringLiteral("/rest/v1/items"));
        if (!post) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("select"), QStringLiteral("id,name,complete,created_at"));
            query.addQueryItem(QStringLiteral("user_id"), QStringLiteral("eq.") + caller.userId);
            query.addQueryItem(QStringLiteral("order"), QStringLiteral("created_at.desc"));
            query.addQueryItem(QStringLiteral("limit"), QStringLiteral("20"));
            url.setQuery(query);
        }
        QNetworkRequest request(url);
        request.setRawHeader("apikey", m_anonKey);
        request.setRawHeader("Authorization", "Bearer " + caller.token.toUtf8());

        QNetworkReply *reply = nullptr;
        if (post) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            // Asks for an answer without the new row, since answered() looks at nothing but the
            // status.
            request.setRawHeader("Prefer", "return=minimal");
            const QJsonObject row{{QStringLiteral("user_id"), caller.userId},
                                  {QStringLiteral("type"), QStringLiteral("task")},
                                  {QStringLiteral("name"), QStringLiteral("Load item %1").arg(sequence)}};
            reply = m_networks[client]->post(request, QJsonDocument(row).toJson(QJsonDocument::Compact));
        } else {
            reply = m_networks[client]->get(request);
        }
        ++m_inFlight;
        connect(reply, &QNetworkReply::finished, this, [this, client, reply, post] { answered(client, reply, post); });
    }

    // Books one answer and sends the same client's next request, so a client has at most one open.
    // The in-flight count drops before anything else is decided, because drainIfIdle() must see 0
    // when this was the last answer.
    void answered(int client, QNetworkReply *reply, bool post)
    {
        // The reply is still emitting finished here, so its deletion has to wait for the event
        // loop.
        reply->deleteLater();
        --m_inFlight;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const int expected = post ? 201 : 200;
        // Status 0 means that no HTTP answer arrived, and the error text then tells why. An answer
        // such as 404 also sets error(), but it has a status and is counted under that number by
        // the next branch.
        if (reply->error() != QNetworkReply::NoError && status == 0)
            m_errors.add(QStringLiteral("REST network error: ") + reply->errorString());
        else if (status != expected)
            m_errors.add(QStringLiteral("REST %1 answered %2").arg(post ? "POST" : "GET").arg(status));
        else if (post)
            ++m_inserted;
        // Failed requests count here too, so the reported rate covers every finished request,
        // while m_inserted grows just on a 201.
        ++(post ? m_posts : m_gets);

        // The request bound ends the load without a call to stop(): once the last permitted
        // request is out, the next answer switches to draining.
        if (!m_stopping && m_issued >= m_maxRequests)
            m_stopping = true;
        if (m_stopping) {
            drainIfIdle();
            return;
        }
        issue(client);
    }

    // The m_drained flag keeps the signal to one emission. It matters when the bound was reached
    // first, because LoadRun then calls stop() on a load that has already drained.
    void drainIfIdle()
    {
        if (m_inFlight == 0 && !m_drained) {
            m_drained = true;
            Q_EMIT drained();
        }
    }

    QUrl m_baseUrl;
    QByteArray m_anonKey;
    QList<Caller> m_callers;
    qint64 m_maxRequests;
    Errors &m_errors;
    std::vector<std::unique_ptr<QNetworkAccessManager>> m_networks;
    // Between events, m_issued equals m_gets + m_posts + m_inFlight.
    qint64 m_issued = 0;
    qint64 m_inFlight = 0;
    qint64 m_gets = 0;
    qint64 m_posts = 0;
    qint64 m_inserted = 0;
    bool m_stopping = false;
    bool m_drained = false;
};

// One websocket joined to a realtime topic with the Phoenix frames a client
// sends: broadcast without self echo and without acknowledgement.
class ChannelPeer : public QObject
{
    Q_OBJECT

public:
    // Connects its handlers before opening the socket. The outcome arrives through the event loop,
    // so the owner still has time to connect to joined() after construction. The errors object
    // must outlive the peer.
    ChannelPeer(const QUrl &socketUrl, const QString &topic, Errors &errors)
        : m_topic(topic)
        , m_errors(errors)
    {
        connect(&m_socket, &QWebSocket::connected, this, &ChannelPeer::join);
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &ChannelPeer::received);
        connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [this] { m_errors.add(QStringLiteral("websocket error: ") + m_socket.errorString()); });
        connect(&m_socket, &QWebSocket::disconnected, this, [this] {
            if (!m_closing)
                m_errors.add(QStringLiteral("websocket closed by the server"));
        });
        m_socket.open(socketUrl);
    }

    ~ChannelPeer() override
    {
        // abort() can emit disconnected during destruction, and the flag keeps that from being
        // counted as a close by the server.
        m_closing = true;
        m_socket.abort();
    }

    // Call this after joined(): the frame has to name the join it belongs to, and m_joinRef is
    // empty until the join was sent.
    void broadcast(const QJsonObject &payload)
    {
        send(QStringLiteral("broadcast"),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                         {QStringLiteral("event"), QStringLiteral("load")},
                         {QStringLiteral("payload"), payload}});
    }

    bool isJoined() const { return m_joined; }

Q_SIGNALS:
    void joined();
    void broadcastReceived(const QJsonObject &payload);

private:
    void join()
    {
        // With self off the sender gets none of its own broadcasts, so the expected deliveries are
        // broadcasts times subscribers. With ack off no reply is asked for per broadcast.
        const QJsonObject config{
            {QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("self"), false}, {QStringLiteral("ack"), false}}},
            {QStringLiteral("presence"), QJsonObject{{QStringLiteral("key"), QString()}}},
            {QStringLiteral("private"), false},
        };
        m_joinRef = send(QStringLiteral("phx_join"), QJsonObject{{QStringLiteral("config"), config}});
    }

    // The join is sent while m_joinRef is still empty, so it carries its own ref, 1, as join_ref.
    // The frames after it get refs 2, 3 and so on, with join_ref staying 1.
    QString send(const QString &event, const QJsonObject &payload)
    {
        const QString ref = QString::number(m_nextRef++);
        const QJsonObject frame{{QStringLiteral("topic"), m_topic},
                                {QStringLiteral("event"), event},
                                {QStringLiteral("payload"), payload},
                                {QStringLiteral("ref"), ref},
                                {QStringLiteral("join_ref"), m_joinRef.isEmpty() ? ref : m_joinRef}};
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        return ref;
    }

    void received(const QString &text)
    {
        // Text that is not a JSON object becomes an empty object here, matches neither branch
        // below and is dropped, as are events of other names.
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString event = frame.value(QStringLiteral("event")).toString();
        const QJsonObject payload = frame.value(QStringLiteral("payload")).toObject();
        if (event == QLatin1String("phx_reply") && frame.value(QStringLiteral("ref")).toString() == m_joinRef) {
            if (payload.value(QStringLiteral("status")).toString() != QLatin1String("ok")) {
                // After a refusal m_joined stays false, so LoadRun never starts the load and its
                // 15 s timer ends the run.
                m_errors.add(QStringLiteral("join refused: ")
                             + QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
                return;
            }
            m_joined = true;
            Q_EMIT joined();
        } else if (event == QLatin1String("broadcast")) {
            // The frame's payload is an envelope with type and event, and the object given to
            // broadcast() sits one level deeper.
            Q_EMIT broadcastReceived(payload.value(QStringLiteral("payload")).toObject());
        }
    }

    QWebSocket m_socket;
    QString m_topic;
    Errors &m_errors;
    QString m_joinRef;
    int m_nextRef = 1;
    bool m_joined = false;
    bool m_closing = false;
};

struct LatencySummary
{
    double p50Ms = 0;
    double p95Ms = 0;
    double maxMs = 0;
};

// Takes its own copy because sorting reorders the samples. Without samples all three figures stay
// 0.
LatencySummary summarize(std::vector<qint64> microseconds)
{
    LatencySummary summary;
    if (microseconds.empty())
        return summary;
    std::sort(microseconds.begin(), microseconds.end());
    // Nearest rank: the smallest sample with at least p of all samples at or below it.
    const auto rank = [&](double p) {
        // For 50 samples, p50 gives rank 25 and index 24, and p95 gives 47.5, rounded up to rank
        // 48 and index 47. The clamp keeps the index inside the vector.
        const auto index = qsizetype(std::ceil(p * double(microseconds.size()))) - 1;
        return double(microseconds[std::clamp<qsizetype>(index, 0, qsizetype(microseconds.size()) - 1)]) / 1000.0;
    };
    summary.p50Ms = rank(0.50);
    summary.p95Ms = rank(0.95);
    summary.maxMs = double(microseconds.back()) / 1000.0;
    return summary;
}

// Joins everyone, runs REST load and broadcasts until the time or the request
// bound is up, waits for what is still in flight, then quits the event loop.
class LoadRun : public QObject
{
    Q_OBJECT

public:
    LoadRun(Devstack &dev, const QList<RestLoad::Caller> &callers, const Settings &settings)
        : m_settings(settings)
        , m_rest(dev.baseUrl(), dev.anonKey(), callers, settings, m_errors)
    {
        QUrl socketUrl = dev.baseUrl();
        socketUrl.setScheme(QStringLiteral("ws"));
        socketUrl.setPath(QStringLiteral("/realtime/v1/websocket"));
        socketUrl.setQuery(QStringLiteral("apikey=%1&vsn=1.0.0").arg(dev.anonKey()));
        const QString topic = QStringLiteral("realtime:sync:") + callers.first().userId;

        // Starting at -1 makes 0 the first number expected, which is what sendBroadcast() sends
        // first. The index is the subscriber's position in m_subscribers.
        m_lastSequence.assign(size_t(settings.subscribers), -1);
        for (int i = 0; i < settings.subscribers; ++i) {
            auto peer = std::make_unique<ChannelPeer>(socketUrl, topic, m_errors);
            connect(peer.get(), &ChannelPeer::joined, this, &LoadRun::peerJoined);
            connect(peer.get(), &ChannelPeer::broadcastReceived, this,
                    [this, i](const QJsonObject &payload) { delivered(i, payload); });
            m_subscribers.push_back(std::move(peer));
        }
        m_sender = std::make_unique<ChannelPeer>(socketUrl, topic, m_errors);
        connect(m_sender.get(), &ChannelPeer::joined, this, &LoadRun::peerJoined);

        connect(&m_broadcastTimer, &QTimer::timeout, this, &LoadRun::sendBroadcast);
        // Runs either inside stop(), with m_stopped already set, or ahead of it when the request
        // bound ended the load, and then it must stop the broadcasts too. The time taken includes
        // the wait for the last answers, which are in the request count as well.
        connect(&m_rest, &RestLoad::drained, this, [this] {
            m_restSeconds = double(m_clock.nsecsElapsed()) / 1e9;
            m_restDrained = true;
            if (!m_stopped)
                stop(); // the request bound came first
            finishWhenSettled();
        });
        QTimer::singleShot(std::chrono::seconds(15), this, [this] {
            // The clock is started once everyone has joined, so a clock that is not valid means
            // the load never began.
            if (!m_clock.isValid()) {
                m_errors.add(QStringLiteral("not every websocket joined within 15 s"));
                QCoreApplication::exit();
            }
        });
    }

    const Errors &errors() const { return m_errors; }

    void printReport() const
    {
        const qint64 requests = m_rest.gets() + m_rest.posts();
        const LatencySummary latency = summarize(m_latencies);
        std::printf("Devstack load: %d REST clients, %d realtime subscribers, one broadcast every %d ms\n",
                    m_settings.clients, m_settings.subscribers, m_settings.intervalMs);
        // The REST time is set when the load has drained; until then it is 0, and the rate is
        // printed as 0 instead of dividing by it.
        std::printf("REST      %lld requests (%lld GET, %lld POST) in %.2f s: %.1f requests/s\n", qlonglong(requests),
                    qlonglong(m_rest.gets()), qlonglong(m_rest.posts()), m_restSeconds,
                    m_restSeconds > 0 ? double(requests) / m_restSeconds : 0.0);
        // For example, 500 broadcasts to 50 subscribers should give 25,000 deliveries.
        std::printf("Realtime  %lld broadcasts, %lld of %lld deliveries\n", qlonglong(m_sent),
                    qlonglong(m_latencies.size()), qlonglong(m_sent * m_settings.subscribers));
        std::printf("Fan-out   send to receipt: p50 %.2f ms, p95 %.2f ms, max %.2f ms\n", latency.p50Ms, latency.p95Ms,
                    latency.maxMs);
        std::printf("Errors    %lld\n", qlonglong(m_errors.total()));
        for (auto it = m_errors.byKind().begin(); it != m_errors.byKind().end(); ++it)
            std::printf("  %6lld  %s\n", qlonglong(it.value()), qPrintable(it.key()));
    }

    // Rows the inserts should have left, for a check against the database.
    qint64 inserted() const { return m_rest.inserted(); }
    void addError(const QString &kind) { m_errors.add(kind); }

private:
    // Called for each join, and the last one starts the load: with 50 subscribers and the sender,
    // that is the 51st call. Clock, requests and broadcasts start together here, so connecting and
    // joining stay out of the figures.
    void peerJoined()
    {
        if (!m_sender->isJoined() || !std::all_of(m_subscribers.begin(), m_subscribers.end(), [](const auto &peer) {
                return peer->isJoined();
            }))
            return;
        m_clock.start();
        m_rest.start();
        m_broadcastTimer.start(m_settings.intervalMs);
        QTimer::singleShot(std::chrono::seconds(m_settings.seconds), this, [this] {
            if (!m_stopped)
                stop();
        });
    }

    void sendBroadcast()
    {
        // The number is the count before the increment, so it starts at 0. The send time travels
        // in the payload, and since sender and subscribers live in one process, both ends read the
        // same clock.
        m_sender->broadcast(
            QJsonObject{{QStringLiteral("seq"), m_sent}, {QStringLiteral("sent_us"), nowMicroseconds()}});
        ++m_sent;
    }

    void delivered(int subscriber, const QJsonObject &payload)
    {
        const qint64 sequence = payload.value(QStringLiteral("seq")).toInteger(-1);
        const qint64 sentAt = payload.value(QStringLiteral("sent_us")).toInteger(-1);
        qint64 &last = m_lastSequence[size_t(subscriber)];
        // One socket delivers in order, so anything but the next number is a loss or a duplicate.
        if (sequence != last + 1 || sentAt < 0)
            m_errors.add(QStringLiteral("broadcast out of sequence"));
        // If 6 arrives after 4, one error is recorded and 6 becomes the last number, so 7 is
        // accepted again. A late 5 is a second error, and the maximum keeps it from moving the
        // expectation back.
        last = std::max(last, sequence);
        // Receipt is the moment this handler runs, so time spent waiting behind other work on the
        // event loop is part of the latency.
        m_latencies.push_back(nowMicroseconds() - sentAt);
        finishWhenSettled();
    }

    void stop()
    {
        // Must come before m_rest.stop(), which may emit drained() at once; with the flag unset,
        // that handler would call stop() again. Stopping the timer also fixes m_sent, the figure
        // the deliveries are measured against.
        m_stopped = true;
        m_broadcastTimer.stop();
        m_rest.stop();
        // Deliveries still on their way get this long before they count as lost.
        QTimer::singleShot(std::chrono::seconds(10), this, [this] { finish(); });
    }

    // Called after each delivery and after the drain, since either can be the last thing awaited.
    // During the run the counts also match between two broadcasts, so equality means the end only
    // once m_stopped is set.
    void finishWhenSettled()
    {
        if (m_stopped && m_restDrained && qint64(m_latencies.size()) == m_sent * m_settings.subscribers)
            finish();
    }

    void finish()
    {
        // Both the last delivery and the 10 s timer lead here. The first to arrive ends the run,
        // and the other must not record failures again.
        if (m_finished)
            return;
        m_finished = true;
        if (!m_restDrained)
            m_errors.add(QStringLiteral("REST requests unanswered 10 s after the end"));
        // Recorded as one error with the number in its text: 2 broadcasts to 50 subscribers with
        // 97 deliveries leave 3 missing but raise the total by 1.
        const qint64 missing = m_sent * m_settings.subscribers - qint64(m_latencies.size());
        if (missing > 0)
            m_errors.add(QStringLiteral("broadcast deliveries missing: %1").arg(missing));
        QCoreApplication::exit();
    }

    Settings m_settings;
    // Must stay declared before m_rest and the peers. They hold references to it, and members are
    // destroyed in reverse order, so it outlives them.
    Errors m_errors;
    RestLoad m_rest;
    std::vector<std::unique_ptr<ChannelPeer>> m_subscribers;
    std::unique_ptr<ChannelPeer> m_sender;
    std::vector<qint64> m_lastSequence;
    std::vector<qint64> m_latencies;
    QTimer m_broadcastTimer;
    QElapsedTimer m_clock;
    qint64 m_sent = 0;
    double m_restSeconds = 0;
    bool m_restDrained = false;
    bool m_stopped = false;
    bool m_finished = false;
};

std::optional<Settings> parseSettings(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Load benchmark of the devstack over loopback."));
    parser.addHelpOption();
    const Settings defaults;
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long the load runs."),
                                     QStringLiteral("n"), QString::number(defaults.seconds));
    const QCommandLineOption maxRequests(QStringLiteral("max-requests"),
                                         QStringLiteral("Stop earlier once this many REST requests were sent."),
                                         QStringLiteral("n"), QString::number(defaults.maxRequests));
    const QCommandLineOption clients(QStringLiteral("clients"), QStringLiteral("REST requests kept in flight."),
                                     QStringLiteral("n"), QString::number(defaults.clients));
    const QCommandLineOption subscribers(QStringLiteral("subscribers"),
                                         QStringLiteral("Websockets joined to the broadcast topic."),
                                         QStringLiteral("n"), QString::number(defaults.subscribers));
    const QCommandLineOption interval(QStringLiteral("interval-ms"), QStringLiteral("Time between two broadcasts."),
                                      QStringLiteral("ms"), QString::number(defaults.intervalMs));
    parser.addOptions({seconds, maxRequests, clients, subscribers, interval});
    // Ends the program itself on --help or an unknown option, so the code below sees just options
    // it knows.
    parser.process(app);

    // Text such as 10s fails the conversion and 0 falls below the lower bound; both print the
    // permitted range. The upper bounds passed in below fit an int wherever the result is later
    // narrowed to one.
    const auto number = [&](const QCommandLineOption &option, qint64 low, qint64 high) -> std::optional<qint64> {
        bool ok = false;
        const qint64 value = parser.value(option).toLongLong(&ok);
        if (!ok || value < low || value > high) {
            std::fprintf(stderr, "--%s takes a number from %lld to %lld\n", qPrintable(option.names().first()),
                         qlonglong(low), qlonglong(high));
            return std::nullopt;
        }
        return value;
    };
    Settings settings;
    // All five values are read before the test, so one start reports every bad option.
    const auto s = number(seconds, 1, 3600);
    const auto m = number(maxRequests, 1, 100'000'000);
    const auto c = number(clients, 1, 1000);
    const auto n = number(subscribers, 1, 1000);
    const auto i = number(interval, 1, 60'000);
    if (!s || !m || !c || !n || !i)
        return std::nullopt;
    settings.seconds = int(*s);
    settings.maxRequests = *m;
    settings.clients = int(*c);
    settings.subscribers = int(*n);
    settings.intervalMs = int(*i);
    return settings;
}

} // namespace

// Returns 2 when the options are bad or an exception ends the run, 1 when the run recorded
// failures, and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const std::optional<Settings> settings = parseSettings(app);
    if (!settings)
        return 2;

    try {
        Devstack dev;
        // Compares the text of the host, so localhost is refused too. The check comes before any
        // user or item is created.
        if (dev.baseUrl().host() != QLatin1String("127.0.0.1")) {
            std::fprintf(stderr, "the devstack is not on loopback: %s\n", qPrintable(dev.baseUrl().toString()));
            return 2;
        }
        QList<RestLoad::Caller> callers;
        for (int i = 0; i < settings->users; ++i) {
            const Devstack::User user = dev.createUser(QStringLiteral("load%1@example.com").arg(i));
            // Valid well past the run, so no token expires under load.
            callers.append({user.id, dev.accessTokenFor(user, settings->seconds + 3600)});
        }

        LoadRun run(dev, callers, *settings);
        // Blocks until LoadRun leaves the event loop. The result is not used, because the recorded
        // errors decide the exit status.
        app.exec();

        // The comparison holds only if the table had no rows before the load. An insert that was
        // stored but whose 201 never arrived shows up as one row too many.
        const qint64 rows = dev.sql(QStringLiteral("SELECT count(*)::int AS n FROM public.items"))
                                .first()
                                .toObject()
                                .value(QStringLiteral("n"))
                                .toInteger();
        // Added before the report is printed, so a mismatch appears in the list and in the exit
        // status.
        if (rows != run.inserted())
            run.addError(
                QStringLiteral("items in the database: %1, inserts answered 201: %2").arg(rows).arg(run.inserted()));
        run.printReport();
        return run.errors().total() == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}

#include "devstack_load_bench.moc"
