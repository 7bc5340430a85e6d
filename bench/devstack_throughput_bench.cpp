// REST throughput of the devstack, side by side in one run: a signed-in
// user's simple read (one item by id) as fast as one client can send it;
// pgbench on one connection sending the bare prepared SELECT of that row
// straight to the database (goal: the stand-in at least half of its rate), and
// the stand-in's transaction for that read (the caller's settings with the
// session check, then the read) in one round trip, as the stand-in sends it;
// and the same read while 1,000 joined realtime
// subscribers receive broadcasts (goal: at least 80 % of the rate without
// broadcasts). The four take turns, a second each, for the given number of
// rounds, so that a shared machine's changing load falls on all of them
// alike; each round is printed, so a rate that falls from round to round
// shows, and the medians sum them up.
//
//   devstack_throughput_bench [--rounds 10] [--subscribers 1000] [--interval-ms 50]
//
// Exits with 1 when a request failed or a run could not be made. Figures in
// bench/README.md.

#include "bench/DevstackSubscribers.h"
#include "bench/MonotonicMicroseconds.h"
#include "support/Devstack.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace wenu::bench;

const QString topic = QStringLiteral("realtime:throughput");

// A keep-alive HTTP/1.1 client reading one answer at a time over a blocking
// socket of its own: as little of the client in the figure as can be, as
// little as pgbench's is in its own.
class PlainClient
{
public:
    PlainClient(quint16 port, QByteArray request)
        : m_request(std::move(request))
        , m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const timeval timeout{5, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (m_socket < 0 || ::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect to the stand-in");
    }
    ~PlainClient() { ::close(m_socket); }
    PlainClient(const PlainClient &) = delete;
    PlainClient &operator=(const PlainClient &) = delete;

    // The status of one request; 0 when the answer did not come.
    int roundTrip()
    {
        if (::send(m_socket, m_request.constData(), std::size_t(m_request.size()), MSG_NOSIGNAL) != m_request.size())
            return 0;
        std::size_t received = 0;
        std::size_t headEnd = 0;
        std::size_t length = 0;
        while (true) {
            const ssize_t got = ::recv(m_socket, m_buffer + received, sizeof m_buffer - received, 0);
            if (got <= 0)
                return 0;
            received += std::size_t(got);
            const std::string_view text(m_buffer, received);
            if (headEnd == 0) {
                const std::size_t end = text.find("\r\n\r\n");
                if (end == std::string_view::npos)
                    continue;
                headEnd = end + 4;
                const std::size_t field = caseInsensitiveFind(text.substr(0, headEnd), "\r\ncontent-length:");
                if (field == std::string_view::npos)
                    return 0;
                length = std::strtoul(m_buffer + field + 17, nullptr, 10);
                if (headEnd + length > sizeof m_buffer)
                    return 0;
            }
            if (received >= headEnd + length)
                return int(std::strtol(m_buffer + 9, nullptr, 10));
        }
    }

private:
    static std::size_t caseInsensitiveFind(std::string_view text, std::string_view lowerNeedle)
    {
        const auto found = std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                                       [](char a, char b) { return std::tolower(uchar(a)) == b; });
        return found == text.end() ? std::string_view::npos : std::size_t(found - text.begin());
    }

    QByteArray m_request;
    int m_socket;
    char m_buffer[64 * 1024];
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double loadAverage()
{
    double load = 0;
    return ::getloadavg(&load, 1) == 1 ? load : -1;
}

// Requests per second of one client over the time; throws on a failed one.
double restRate(PlainClient &client, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 count = 0;
    while (clock.elapsed() < milliseconds) {
        const int status = client.roundTrip();
        if (status != 200)
            throw std::runtime_error("a REST read answered " + std::to_string(status));
        ++count;
    }
    return double(count) * 1000.0 / double(clock.elapsed());
}

// pgbench's transactions per second on one connection for the script, each
// statement sent as text or, prepared, parsed once and then only bound.
double pgbenchRate(const Devstack::Database &database, const QString &script, int seconds, bool prepared = false)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("read.sql")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.toUtf8()) < 0)
        throw std::runtime_error("cannot write the pgbench script");
    file.close();
    QProcess pgbench;
    pgbench.start(QStringLiteral("/usr/lib/postgresql/15/bin/pgbench"),
                  {QStringLiteral("-n"), QStringLiteral("-c1"), QStringLiteral("-M"),
                   prepared ? QStringLiteral("prepared") : QStringLiteral("simple"), QStringLiteral("-T"),
                   QString::number(seconds), QStringLiteral("-f"), file.fileName(), QStringLiteral("-h"), database.host,
                   QStringLiteral("-p"), QString::number(database.port), QStringLiteral("-U"), database.user,
                   database.name});
    if (!pgbench.waitForFinished((seconds + 30) * 1000) || pgbench.exitCode() != 0)
        throw std::runtime_error("pgbench failed: " + pgbench.readAllStandardError().toStdString());
    static const QRegularExpression tps(QStringLiteral("tps = ([0-9.]+)"));
    const auto match = tps.match(QString::fromUtf8(pgbench.readAllStandardOutput()));
    if (!match.hasMatch())
        throw std::runtime_error("no tps in pgbench's output");
    return match.captured(1).toDouble();
}

// Broadcasts on the topic at a steady pace, on a thread of its own.
class Broadcaster : public QObject
{
public:
    Broadcaster(const QUrl &url, int intervalMs)
        : m_url(url)
        , m_intervalMs(intervalMs)
    { }

    // On the broadcaster's thread.
    void open()
    {
        auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_timer = new QTimer(this);
        m_timer->setInterval(m_intervalMs);
        connect(socket, &QWebSocket::connected, socket, [socket, this] {
            socket->sendTextMessage(joinFrame(QStringLiteral("1"), false, topic));
            m_joined = true;
        });
        connect(m_timer, &QTimer::timeout, socket, [socket, this] {
            const QString payload =
                QStringLiteral(
                    "{\"type\":\"broadcast\",\"event\":\"tick\",\"payload\":{\"sent\":\"%1\",\"pad\":\"%2\"}}")
                    .arg(nowMicroseconds())
                    .arg(QString(300, QLatin1Char('p')));
            socket->sendTextMessage(
                QStringLiteral("{\"topic\":\"%1\",\"event\":\"broadcast\",\"payload\":%2,\"ref\":\"%3\"}")
                    .arg(topic, payload)
                    .arg(++m_sent));
        });
        socket->open(m_url);
    }

    void setSending(bool on) { on ? m_timer->start() : m_timer->stop(); }
    bool joined() const { return m_joined; }
    int sent() const { return m_sent; }

private:
    QUrl m_url;
    int m_intervalMs;
    QTimer *m_timer = nullptr;
    std::atomic<bool> m_joined{false};
    std::atomic<int> m_sent{0};
};

int run(int argc, char **argv)
{
    // The subscribers' threads poll a thousand sockets; GLib's loop would cost more than they do.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const auto option = [&parser](const char *name, const char *fallback) {
        parser.addOption(
            QCommandLineOption(QLatin1String(name), QLatin1String(name), QStringLiteral("n"), QLatin1String(fallback)));
    };
    option("rounds", "10");
    option("subscribers", "1000");
    option("interval-ms", "50");
    parser.process(app);
    const int rounds = std::clamp(parser.value("rounds").toInt(), 1, 120);
    const int subscriberCount = std::clamp(parser.value("subscribers").toInt(), 1, 5000);
    const int intervalMs = std::clamp(parser.value("interval-ms").toInt(), 1, 10000);

    Devstack dev({QStringLiteral("--max-connections"), QString::number(subscriberCount + 100)});
    const Devstack::User user = dev.createUser(QStringLiteral("throughput@example.com"));
    const QJsonArray item = dev.sql(QStringLiteral("INSERT INTO public.items (user_id, type, name, priority) "
                                                   "VALUES (?::uuid, 'task', 'Read me', 5) RETURNING id::text"),
                                    {user.id});
    const QString itemId = item.first().toObject().value(QStringLiteral("id")).toString();
    const QString token = dev.accessTokenFor(user, 24 * 3600);
    const quint16 port = quint16(dev.baseUrl().port());
    PlainClient client(port,
                       "GET /rest/v1/items?select=id,name,priority&id=eq." + itemId.toLatin1()
                           + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + dev.anonKey().toLatin1()
                           + "\r\nAuthorization: Bearer " + token.toLatin1() + "\r\n\r\n");
    // The stand-in's transaction for this read, in one message: pgbench sends
    // statements joined by "\;" together, and the database runs them as one
    // transaction. The claims are the token's, as the stand-in passes them on.
    const QByteArray payload = token.section(QLatin1Char('.'), 1, 1).toLatin1();
    const QJsonObject claims =
        QJsonDocument::fromJson(QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding)).object();
    const QString claimsText =
        QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact)).replace(QLatin1Char('\''), "''");
    const QString script =
        QStringLiteral("SELECT auth.require_active_session('%1'::uuid), set_config('role', 'authenticated', true), "
                       "set_config('request.jwt.claims', '%2', true), set_config('request.jwt.claim.sub', '%3', true), "
                       "set_config('request.jwt.claim.role', 'authenticated', true), "
                       "set_config('TimeZone', 'UTC', true), set_config('jit', 'off', true) \\;\n"
                       "SELECT row_to_json(_r)::text FROM (SELECT _t0.\"id\", _t0.\"name\", _t0.\"priority\" "
                       "FROM public.\"items\" _t0 WHERE _t0.\"id\" = '%4') _r;\n")
            .arg(claims.value(QStringLiteral("session_id")).toString(), claimsText, user.id, itemId);

    // The same row read bare: the statement prepared once, no settings, no row-level security.
    const QString bareSelect =
        QStringLiteral("SELECT id, name, priority FROM public.items WHERE id = '%1';\n").arg(itemId);

    QUrl socketUrl = dev.baseUrl();
    socketUrl.setScheme(QStringLiteral("ws"));
    socketUrl.setPath(QStringLiteral("/realtime/v1/websocket"));
    socketUrl.setQuery(QStringLiteral("apikey=%1&vsn=1.0.0").arg(dev.anonKey()));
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
    if (!runUntil([&] { return joined() == subscriberCount; }, 60000))
        throw std::runtime_error("only " + std::to_string(joined()) + " subscribers joined");
    Broadcaster broadcaster(socketUrl, intervalMs);
    QThread broadcasting;
    broadcaster.moveToThread(&broadcasting);
    broadcasting.start();
    QMetaObject::invokeMethod(&broadcaster, [&broadcaster] { broadcaster.open(); });
    if (!runUntil([&] { return broadcaster.joined(); }, 10000))
        throw std::runtime_error("the broadcaster did not join");
    const auto setSending = [&broadcaster](bool on) {
        QMetaObject::invokeMethod(
            &broadcaster, [&broadcaster, on] { broadcaster.setSending(on); }, Qt::BlockingQueuedConnection);
    };

    for (int i = 0; i < 200; ++i)
        client.roundTrip(); // warm-up
    pgbenchRate(dev.database(), script, 1); // checks the scripts before the rounds
    pgbenchRate(dev.database(), bareSelect, 1, true);
    const double loadBefore = loadAverage();
    std::printf("Simple read (one item by id, signed in), one client, %d rounds of a second each, side by side:\n"
                "  round   stand-in   pgbench -c1, its transaction   pgbench -c1, bare prepared select   "
                "stand-in with %d subscribers, a broadcast every %d ms\n",
                rounds, subscriberCount, intervalMs);
    std::vector<double> idle;
    std::vector<double> pgbench;
    std::vector<double> bare;
    std::vector<double> loaded;
    for (int round = 0; round < rounds; ++round) {
        idle.push_back(restRate(client, 1000));
        pgbench.push_back(pgbenchRate(dev.database(), script, 1));
        bare.push_back(pgbenchRate(dev.database(), bareSelect, 1, true));
        setSending(true);
        loaded.push_back(restRate(client, 1000));
        setSending(false);
        std::printf("  %5d   %8.0f   %27.0f   %33.0f   %8.0f\n", round + 1, idle.back(), pgbench.back(), bare.back(),
                    loaded.back());
        std::fflush(stdout);
    }
    const double loadAfter = loadAverage();
    const int sent = broadcaster.sent();
    // Its socket and timer belong to its thread: destroy them there.
    QMetaObject::invokeMethod(
        &broadcaster, [&broadcaster] { qDeleteAll(broadcaster.children()); }, Qt::BlockingQueuedConnection);
    broadcasting.quit();
    broadcasting.wait();
    runUntil([] { return false; }, 1000);
    for (const auto &thread : threads) {
        thread->quit();
        thread->wait();
    }
    std::vector<qint64> fanOut;
    for (const auto &group : groups)
        fanOut.insert(fanOut.end(), group->latencies().begin(), group->latencies().end());

    std::printf("Medians (load average %.1f before, %.1f after):\n", loadBefore, loadAfter);
    std::printf("  stand-in, no broadcasts             %8.0f requests/s\n", median(idle));
    std::printf("  pgbench -c1, the same transaction   %8.0f transactions/s   stand-in at %.0f %%\n", median(pgbench),
                100.0 * median(idle) / median(pgbench));
    std::printf("  pgbench -c1, the bare select        %8.0f transactions/s   stand-in at %.0f %% (goal >= 50 %%)\n",
                median(bare), 100.0 * median(idle) / median(bare));
    std::printf(
        "  stand-in with broadcasts (%d sent)  %8.0f requests/s       %.0f %% of the rate without (goal >= 80 %%)\n",
        sent, median(loaded), 100.0 * median(loaded) / median(idle));
    std::printf("  fan-out meanwhile: %s\n", qPrintable(percentiles(fanOut)));
    // Sockets belong to their threads, which have stopped: destroy them there.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        threads[i]->start();
        QMetaObject::invokeMethod(
            groups[i].get(), [g = groups[i].release()] { delete g; }, Qt::BlockingQueuedConnection);
        threads[i]->quit();
        threads[i]->wait();
    }
    return 0;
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
