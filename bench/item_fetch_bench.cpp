// A reload's item fetch through the devstack: 10,000 items of one user, with
// their calendar days and projects, read the way fetchItems() reads them, over
// the real REST client and network access manager on loopback. Each run times
// the request up to the reply's first byte, the transfer from there to the
// end, and the decoding of the body into items (decodeItemList()), apart, on
// this thread; then a reload as the program makes it, end to end, with the
// CPU time the client spent on it (the client's own part: the devstack runs in
// a process of its own) and the longest the event loop was held meanwhile;
// last the whole of SupabaseService::fetchItems() for the signed-in user.
// With --js-peer, the official JavaScript client (bench/js_peer, installed
// with npm) makes the same select as the same user on the same devstack, one
// select right after each of our runs, so that the shared machine's changing
// load falls on both alike; the two are printed side by side (goal: our CPU
// time at most a third of the JS client's). The rows a reload brings are the
// ones the read before brought, which the program takes again without decoding
// them; with --change-row one row of the middle changes before each reload.
//
//   item_fetch_bench [--runs 5] [--items 10000] [--js-peer bench/js_peer] [--change-row]
//
// Prints the median and minimum of each phase; exits with 1 when a fetch
// failed. Figures in bench/README.md.

#include "support/Devstack.h"

#include "backend/auth/InMemorySessionStore.h"
#include "backend/rest/RestClient.h"
#include "backend/rest/TableQuery.h"
#include "backend/rows/ItemConversion.h"
#include "backend/rows/ItemRows.h"
#include "backend/service/ItemListDecoding.h"
#include "backend/service/SupabaseService.h"
#include "base/FreedMemoryReturn.h"
#include "base/Log.h"
#include "state/core/ListSync.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace wenu;

namespace {

// Nanoseconds of one phase over the runs.
class Samples
{
public:
    void add(qint64 nanoseconds) { m_values.push_back(nanoseconds); }
    double medianMs() const
    {
        std::vector<qint64> sorted = m_values;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = sorted.size() / 2;
        const double median =
            sorted.size() % 2 ? double(sorted[middle]) : (double(sorted[middle - 1]) + double(sorted[middle])) / 2.0;
        return median / 1e6;
    }
    double minMs() const { return double(*std::min_element(m_values.begin(), m_values.end())) / 1e6; }

private:
    std::vector<qint64> m_values;
};

template <typename T>
T await(QCoro::Task<T> task)
{
    // waitFor needs a default-constructible result, which ServiceResult is not.
    auto wrapped = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> { co_return co_await std::move(inner); };
    return *QCoro::waitFor(wrapped(std::move(task)));
}

// Projects, 30 calendar days and itemCount items for the user, as a year of
// use leaves them: most items on a day and in a project, a third without
// description, every tenth recurring, every eighth a subtask of the one before.
void seed(const Devstack &dev, const QString &userId, int itemCount)
{
    dev.sql(QStringLiteral("INSERT INTO public.projects (user_id, name, description) "
                           "SELECT ?::uuid, 'Project ' || g || CASE WHEN g % 4 = 0 THEN ' — Café \"Q2\"' ELSE '' END, "
                           "       'Goals and open work of project ' || g "
                           "FROM generate_series(0, 11) g"),
            {userId});
    dev.sql(QStringLiteral("INSERT INTO public.calendar_days (user_id, date) "
                           "SELECT ?::uuid, date '2026-03-01' + g FROM generate_series(0, 29) g"),
            {userId});
    dev.sql(
        QStringLiteral(
            "WITH p AS (SELECT array_agg(id ORDER BY name) AS ids FROM public.projects WHERE user_id = ?::uuid), "
            "     d AS (SELECT array_agg(id ORDER BY date) AS ids FROM public.calendar_days WHERE user_id = ?::uuid) "
            "INSERT INTO public.items (user_id, type, project_id, calendar_day_id, name, description, notes, "
            "    complete, priority, urgency_score, sort_index, expected_time, recurring, consistency_days, "
            "    created_at, updated_at) "
            "SELECT ?::uuid, "
            "    CASE WHEN g % 10 = 0 THEN 'recurring' ELSE (ARRAY['task', 'task', 'event'])[1 + g % 3] END, "
            "    CASE WHEN g % 3 <> 0 THEN p.ids[1 + (g * 7) % 12] END, "
            "    CASE WHEN g % 10 <> 0 AND g % 5 <> 1 THEN d.ids[1 + (g * 13) % 30] END, "
            "    'Follow up on item ' || g || ' with the design team', "
            "    CASE WHEN g % 3 <> 1 THEN 'Notes for item ' || g || ': bring the latest figures and the open "
            "questions.' END, "
            "    CASE WHEN g % 3 <> 1 THEN 'Notes for item ' || g || ': bring the latest figures and the open "
            "questions.' END, "
            "    g % 4 = 0, "
            "    CASE WHEN g % 4 <> 2 THEN (ARRAY[3, 5, 8])[1 + g % 3] END, "
            "    g % 10, "
            "    CASE WHEN g % 3 <> 2 THEN (g + 1) * 100 END, "
            "    CASE WHEN g % 2 = 0 THEN 15 * (1 + g % 8) END, "
            "    g % 10 = 0, "
            "    CASE WHEN g % 10 = 0 THEN ARRAY[1, 3, 5] END, "
            "    timestamptz '2025-06-01 08:00:00+00' + g * interval '17 minutes 3.123456 seconds', "
            "    CASE WHEN g % 2 = 0 THEN timestamptz '2026-03-01 08:00:00+00' + g * interval '1 minute' END "
            "FROM generate_series(0, ?::int - 1) g, p, d"),
        {userId, userId, userId, itemCount});
    dev.sql(QStringLiteral("WITH numbered AS (SELECT id, row_number() OVER (ORDER BY created_at) AS n "
                           "                  FROM public.items WHERE user_id = ?::uuid) "
                           "UPDATE public.items SET parent_item_id = parent.id "
                           "FROM numbered child, numbered parent "
                           "WHERE public.items.id = child.id AND child.n % 8 = 0 AND parent.n = child.n - 1"),
            {userId});
    dev.sql(QStringLiteral("ANALYZE public.items"));
}

// The read fetchItems() sends.
TableQuery itemListQuery(const QString &userId)
{
    return std::move(TableQuery::select(QStringLiteral("items"), QString::fromLatin1(ItemRecord::select))
                         .eq(QStringLiteral("user_id"), userId)
                         .order(QStringLiteral("sort_index"), TableQuery::ascending, TableQuery::Nulls::last)
                         .order(QStringLiteral("created_at"), TableQuery::descending, TableQuery::Nulls::last));
}

struct Fetched
{
    qint64 firstByteNs = 0; // from get() to the headers or the first body bytes
    qint64 transferNs = 0; // from there to finished
    QByteArray body;
};

// One GET of the query as the REST client would issue it, on the service's own
// network access manager, so connections are reused as in the program.
Fetched fetchRaw(SupabaseService &service, const TableQuery &query, const QString &token)
{
    const QNetworkRequest request = service.rest()->request(query, token);
    QElapsedTimer clock;
    qint64 firstByte = -1;
    QEventLoop loop;
    clock.start();
    QNetworkReply *reply = service.network()->get(request);
    const auto markFirstByte = [&] {
        if (firstByte < 0)
            firstByte = clock.nsecsElapsed();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, markFirstByte);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, markFirstByte);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const qint64 finished = clock.nsecsElapsed();
    markFirstByte();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Fetched fetched{firstByte, finished - firstByte, reply->readAll()};
    const QString problem = reply->errorString();
    const bool failed = reply->error() != QNetworkReply::NoError || status != 200;
    reply->deleteLater();
    if (failed)
        throw std::runtime_error(
            QStringLiteral("the item read answered %1: %2").arg(status).arg(problem).toStdString());
    return fetched;
}

// The body decoded as fetchItems() decodes it, here on the calling thread; the time it took.
qint64 timeDecoding(const QByteArray &body, int expected)
{
    QElapsedTimer clock;
    clock.start();
    Decoded<QList<Item>> decoded = decodeItemList(body, QDateTime::currentDateTimeUtc());
    const qint64 elapsed = clock.nsecsElapsed();
    if (!decoded)
        throw std::runtime_error("decoding failed: " + decoded.error().message.toStdString());
    if (decoded.value().size() != expected)
        throw std::runtime_error("decoded " + std::to_string(decoded.value().size()) + " items");
    return elapsed;
}

// CPU time of every thread of this process so far: the client's own work, as
// the devstack runs in a process of its own.
qint64 processCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// CPU time of each thread of this process so far, summed by the threads' names
// (the decoding and comparing pools' threads share one).
std::map<QByteArray, qint64> threadCpuNs()
{
    std::map<QByteArray, qint64> byName;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (!name.open(QIODevice::ReadOnly) || !schedstat.open(QIODevice::ReadOnly))
            continue; // the thread ended meanwhile
        byName[name.readAll().trimmed()] += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return byName;
}

struct OwnPart
{
    qint64 endToEndNs = 0; // from the request to the tasks published
    qint64 cpuNs = 0; // the client's CPU time meanwhile, all its threads
    qint64 longestStallNs = 0; // the longest the event loop did not turn meanwhile
    std::map<QByteArray, qint64> cpuByThreadNs; // the same, by the threads' names
};

// A reload as the program makes it (TaskState::refreshTasks()): the service's
// fetchItems(), read on its network thread and decoded on the decoding thread,
// then compared with the list shown, which shows the rows already with one
// changed since, so that they are published, through reloadList(). A 1 ms
// timer shows how long the event loop is held.
OwnPart timeReload(SupabaseService &service, int expected, QList<Item> &shown)
{
    qint64 publishedNs = -1;
    QElapsedTimer clock;
    RecordList<Item> list(shown, [&](QList<Item> rows, const ListDelta &delta) {
        if (delta.changesNothing() || (!delta.changedInPlace && shown == rows))
            return;
        // As the task state lets it go.
        releaseAway(std::exchange(shown, std::move(rows)));
        publishedNs = clock.nsecsElapsed();
    });
    if (!shown.isEmpty()) {
        QList<Item> changed = shown;
        changed.first().name += u'.';
        list.set(std::move(changed));
    }
    QObject owner;
    const StateContext context{Clock::current(),
                               [](const QString &error) { std::fprintf(stderr, "%s\n", qUtf8Printable(error)); }};
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (publishedNs < 0)
            longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    publishedNs = -1;
    const std::map<QByteArray, qint64> threadsBefore = threadCpuNs();
    const qint64 cpuBefore = processCpuNs();
    clock.start();
    ticks.start(1);
    const bool ok = QCoro::waitFor(reloadList(QPointer<QObject>(&owner), list, service.fetchItems(), context, ""));
    const qint64 cpu = processCpuNs() - cpuBefore;
    std::map<QByteArray, qint64> byThread = threadCpuNs();
    for (auto &[name, ns] : byThread) {
        if (const auto before = threadsBefore.find(name); before != threadsBefore.end())
            ns -= before->second;
    }
    ticks.stop();
    if (!ok || shown.size() != expected || publishedNs < 0)
        throw std::runtime_error("the reload failed");
    // The stall that ended with the publishing itself.
    longest = std::max(longest, publishedNs - lastTick);
    return {publishedNs, cpu, longest, std::move(byThread)};
}

struct Settings
{
    int runs = 5;
    int items = 10'000;
    QString jsPeer; // the folder of select_items.mjs; empty: no peer
    bool changeRow = false; // one row renamed before each reload
};

// The official client, run by the Node script in the peer folder: signed in
// and warmed up once, then one timed select whenever asked.
class JsPeer
{
public:
    JsPeer(const Settings &settings, const Devstack &dev, const Devstack::User &user)
        : m_items(settings.items)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WENU_BACKEND_URL"), dev.baseUrl().toString());
        environment.insert(QStringLiteral("WENU_BACKEND_ANON_KEY"), dev.anonKey());
        environment.insert(QStringLiteral("PEER_EMAIL"), user.email);
        environment.insert(QStringLiteral("PEER_PASSWORD"), user.password);
        m_node.setProcessEnvironment(environment);
        m_node.setWorkingDirectory(settings.jsPeer);
        m_node.start(QStringLiteral("node"), {QStringLiteral("select_items.mjs")});
        if (!answer().value(QStringLiteral("ready")).toBool())
            throw std::runtime_error("the JavaScript peer did not get ready");
    }

    ~JsPeer()
    {
        m_node.closeWriteChannel();
        if (!m_node.waitForFinished(10'000))
            m_node.kill();
        m_node.waitForFinished(5'000);
    }

    struct Select
    {
        double ms = 0; // end to end
        double afterFirstByteMs = 0; // from the reply's headers to the mapped objects
        double cpuMs = 0; // Node's CPU time meanwhile, all its threads
    };
    Select select()
    {
        m_node.write("run\n");
        const QJsonObject line = answer();
        return {line.value(QStringLiteral("ms")).toDouble(), line.value(QStringLiteral("afterFirstByteMs")).toDouble(),
                line.value(QStringLiteral("cpuMs")).toDouble()};
    }

private:
    // The peer's next line; throws when it fails or reads another number of items.
    QJsonObject answer()
    {
        // The devstack is a process of its own: waiting here blocks nothing it needs.
        while (!m_node.canReadLine()) {
            if (!m_node.waitForReadyRead(120'000))
                throw std::runtime_error("the JavaScript peer failed: " + m_node.readAllStandardError().toStdString());
        }
        const QJsonObject line = QJsonDocument::fromJson(m_node.readLine().trimmed()).object();
        if (line.value(QStringLiteral("rows")).toInt() != m_items)
            throw std::runtime_error("the JavaScript peer read "
                                     + std::to_string(line.value(QStringLiteral("rows")).toInt()) + " items");
        return line;
    }

    QProcess m_node;
    int m_items;
};

std::optional<Settings> parseSettings(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times an item fetch through the devstack, phase by phase."));
    parser.addHelpOption();
    Settings settings;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Measured runs after one warm-up."),
                                  QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption items(QStringLiteral("items"), QStringLiteral("Items the user has."), QStringLiteral("n"),
                                   QStringLiteral("10000"));
    const QCommandLineOption jsPeer(
        QStringLiteral("js-peer"),
        QStringLiteral("Folder of the official JavaScript client's peer script (npm installed)."),
        QStringLiteral("folder"));
    const QCommandLineOption changeRow(QStringLiteral("change-row"),
                                       QStringLiteral("Rename one row of the middle before each reload."));
    parser.addOptions({runs, items, jsPeer, changeRow});
    parser.process(app);
    settings.jsPeer = parser.value(jsPeer);
    settings.changeRow = parser.isSet(changeRow);
    bool runsOk = false;
    bool itemsOk = false;
    settings.runs = parser.value(runs).toInt(&runsOk);
    settings.items = parser.value(items).toInt(&itemsOk);
    if (!runsOk || !itemsOk || settings.runs < 1 || settings.runs > 1000 || settings.items < 1
        || settings.items > 1'000'000) {
        std::fprintf(stderr, "--runs takes 1 to 1000, --items 1 to 1000000\n");
        return std::nullopt;
    }
    return settings;
}

} // namespace

int main(int argc, char *argv[])
{
    // Large blocks come and go as in the program, which has them mapped on their own.
    FreedMemoryReturn::returnLargeBlocksAtOnce();
    QCoreApplication app(argc, argv);
    const std::optional<Settings> settings = parseSettings(app);
    if (!settings)
        return 2;
    // The service's log lines would interleave with the report.
    setLogSink([](const QString &) {});

    try {
        Devstack dev;
        if (dev.baseUrl().host() != QLatin1String("127.0.0.1")) {
            std::fprintf(stderr, "the devstack is not on loopback: %s\n", qPrintable(dev.baseUrl().toString()));
            return 2;
        }
        const Devstack::User user = dev.createUser(QStringLiteral("fetch@example.com"));
        QElapsedTimer seeding;
        seeding.start();
        seed(dev, user.id, settings->items);
        const double seedSeconds = double(seeding.elapsed()) / 1000.0;

        InMemorySessionStore store;
        BackendSettings backend;
        backend.backendUrl = dev.baseUrl().toString();
        backend.anonKey = dev.anonKey();
        SupabaseService service(backend, &store);
        if (const auto signedIn = await(service.signIn(user.email, user.password)); !signedIn)
            throw std::runtime_error("sign-in failed: " + signedIn.error().description().toStdString());
        const std::optional<QString> token = await(service.getAccessToken());
        if (!token)
            throw std::runtime_error("no access token after sign-in");
        const TableQuery query = itemListQuery(user.id.toLower());

        std::optional<JsPeer> peer;
        if (!settings->jsPeer.isEmpty())
            peer.emplace(*settings, dev, user);
        Samples firstByte, transfer, decode, reload, reloadCpu, reloadStall, endToEnd, peerSelect, peerAfterFirstByte,
            peerCpu;
        std::map<QByteArray, Samples> reloadCpuByThread;
        QList<Item> shown;
        qsizetype bodyBytes = 0;
        // Run 0 warms the connection, the stand-in and the caches and is not counted.
        for (int run = 0; run <= settings->runs; ++run) {
            const Fetched fetched = fetchRaw(service, query, *token);
            bodyBytes = fetched.body.size();
            const qint64 decodeNs = timeDecoding(fetched.body, settings->items);
            // Reloads come seconds apart in the program, long enough for the
            // decoding thread to end and take its buffers with it.
            QThread::msleep(1200);
            if (settings->changeRow)
                dev.sql(QStringLiteral("UPDATE public.items SET name = name || '.' WHERE id = (SELECT id FROM "
                                       "public.items WHERE user_id = ?::uuid ORDER BY id OFFSET ? LIMIT 1)"),
                        {user.id, settings->items / 2});
            const OwnPart own = timeReload(service, settings->items, shown);

            QElapsedTimer clock;
            clock.start();
            const ServiceResult<QList<Item>> items = await(service.fetchItems());
            const qint64 endToEndNs = clock.nsecsElapsed();
            if (!items)
                throw std::runtime_error("fetchItems failed: " + items.error().description().toStdString());
            if (items.value().size() != settings->items)
                throw std::runtime_error("fetchItems gave " + std::to_string(items.value().size()) + " items");

            const JsPeer::Select peerRun = peer ? peer->select() : JsPeer::Select{};
            if (run == 0)
                continue;
            firstByte.add(fetched.firstByteNs);
            transfer.add(fetched.transferNs);
            decode.add(decodeNs);
            reload.add(own.endToEndNs);
            reloadCpu.add(own.cpuNs);
            for (const auto &[name, ns] : own.cpuByThreadNs)
                reloadCpuByThread[name].add(ns);
            reloadStall.add(own.longestStallNs);
            endToEnd.add(endToEndNs);
            peerSelect.add(qint64(peerRun.ms * 1e6));
            peerAfterFirstByte.add(qint64(peerRun.afterFirstByteMs * 1e6));
            peerCpu.add(qint64(peerRun.cpuMs * 1e6));
        }

        std::printf("Item fetch through the devstack at %s: %d items, %.2f MB body, seeded in %.1f s\n",
                    qPrintable(dev.baseUrl().toString()), settings->items, double(bodyBytes) / 1e6, seedSeconds);
        std::printf("%d runs after one warm-up                           median       min\n", settings->runs);
        const auto line = [](const char *what, const Samples &samples) {
            std::printf("  %-46s %8.2f ms %8.2f ms\n", what, samples.medianMs(), samples.minMs());
        };
        line("request -> first byte", firstByte);
        line("transfer: first byte -> finished", transfer);
        line("decode (decodeItemList(), here on this thread)", decode);
        line("reload as the program makes it, end to end", reload);
        line("  its CPU time (the client's own part)", reloadCpu);
        for (const auto &[name, samples] : reloadCpuByThread) {
            if (samples.medianMs() >= 0.05)
                line(qPrintable(QStringLiteral("    of it, threads named %1").arg(QString::fromUtf8(name))), samples);
        }
        line("  longest event-loop stall meanwhile", reloadStall);
        line("SupabaseService::fetchItems() end to end", endToEnd);
        if (peer) {
            line("official JS client's select, end to end", peerSelect);
            line("  its CPU time (the client's own part)", peerCpu);
            line("JS client: first byte -> mapped objects", peerAfterFirstByte);
            std::printf("  fetchItems() is %.2fx as fast as the JS client end to end (median)\n",
                        peerSelect.medianMs() / endToEnd.medianMs());
            std::printf("  our part is %.2f of the JS client's: CPU time of the reload against the select's "
                        "(median; goal <= 0.33)\n",
                        reloadCpu.medianMs() / peerCpu.medianMs());
        }
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
