// Requests sent and read on the REST client's worker thread: they end as those
// read on the calling thread end, their time limits hold on the caller's clock,
// and a request that timed out or whose client went hands nothing back.
#include "backend/rest/RestClient.h"
#include "base/ManualClock.h"

#include "support/AwaitTask.h"
#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

using namespace wenu;
using namespace std::chrono_literals;

namespace {

const QString anonKey = QStringLiteral("anon.key.value");
const QString token = QStringLiteral("user.token");
// The head of a 100,000-byte answer and its first byte: the rest comes as the test sends it.
const QByteArray unfinishedAnswer =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n[";

// A ManualClock that counts the timers scheduled on it: a new idle timer is
// how the caller shows it heard of the worker's progress.
class CountingClock final : public Clock
{
public:
    QDateTime now() const override { return m_clock.now(); }
    Duration monotonic() const override { return m_clock.monotonic(); }
    TimerPtr singleShot(Duration delay, QObject *context, std::function<void()> fn) override
    {
        ++m_scheduled;
        return m_clock.singleShot(delay, context, std::move(fn));
    }
    TimerPtr repeating(Duration interval, QObject *context, std::function<void()> fn) override
    {
        return m_clock.repeating(interval, context, std::move(fn));
    }
    void advance(Duration step) { m_clock.advance(step); }
    int scheduled() const { return m_scheduled; }

private:
    ManualClock m_clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    int m_scheduled = 0;
};

// What the digest saw, written on the worker thread and read once the result is back.
struct Digested
{
    std::atomic<int> calls{0};
    std::atomic<bool> onCallerThread{false};
    QByteArray body;
};

WorkerNetwork::Digest recordInto(const std::shared_ptr<Digested> &seen)
{
    return [seen](RestResponse &response) {
        ++seen->calls;
        seen->onCallerThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        seen->body = response.body;
    };
}

class SendAway : public testing::Test
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    CountingClock clock;
};

struct Answer
{
    const char *name;
    QByteArray bytes; // sent whole, then the connection closes
    qint64 maxBytes = maxAnswerBytes;
};

class SendAwayAnswers : public SendAway, public testing::WithParamInterface<Answer>
{
};

// Whatever the server answers, the result is the one send() gives; the digest
// runs off the calling thread, once, and only for a success. Streamed, a
// success's body goes to the stream piece by piece, within the same limit,
// and an answer that is no success is not streamed.
TEST_P(SendAwayAnswers, EndAsTheyEndWhenReadHere)
{
    ScriptedHttpServer server;
    server.respond(ScriptedHttpServer::Mode::answerAndClose, GetParam().bytes);
    RestClient rest(server.url(), anonKey);
    rest.setLimits(RequestLimits{.maxBytes = GetParam().maxBytes});

    const RestResult here = awaitTask(rest.send(TableQuery::select("items"), token));
    const auto seen = std::make_shared<Digested>();
    const RestResult away = awaitTask(rest.sendAway(TableQuery::select("items"), token, recordInto(seen)));
    const auto streamedSeen = std::make_shared<Digested>();
    const auto pieces = std::make_shared<QByteArray>(); // written on the worker thread only
    const RestResult streamed = awaitTask(rest.sendAway(TableQuery::select("items"), token, recordInto(streamedSeen),
                                                        [pieces](QByteArrayView piece) { pieces->append(piece); }));

    EXPECT_EQ(away, here) << (away.ok() ? "ok" : away.error().description().toStdString()) << " against "
                          << (here.ok() ? "ok" : here.error().description().toStdString());
    EXPECT_EQ(seen->calls, here.ok() ? 1 : 0);
    EXPECT_EQ(streamedSeen->calls, here.ok() ? 1 : 0);
    if (here.ok()) {
        EXPECT_FALSE(seen->onCallerThread);
        EXPECT_EQ(seen->body, here.value().body);
        ASSERT_TRUE(streamed.ok());
        EXPECT_EQ(*pieces, here.value().body);
        EXPECT_TRUE(streamedSeen->body.isEmpty());
    } else {
        EXPECT_EQ(streamed, here) << (streamed.ok() ? "ok" : streamed.error().description().toStdString());
    }
    if (!here.ok() && here.error().kind == BackendError::Kind::http)
        EXPECT_TRUE(pieces->isEmpty()) << "no success, nothing streamed";
    // Qt sends a request again after an answer that is no HTTP; each side's are alike.
    ASSERT_GE(server.requests().size(), 2);
    EXPECT_EQ(server.requests().last(), server.requests().first()) << "the same request, keys and token alike";
}

const QByteArray location = "Location: http://127.0.0.1:1/rest/v1/items\r\n";

INSTANTIATE_TEST_SUITE_P(
    Answers, SendAwayAnswers,
    testing::Values(Answer{"rows", ScriptedHttpServer::answer(200, R"([{"id":"a"},{"id":"b"}])")},
                    Answer{"refusal", ScriptedHttpServer::answer(403, R"({"message":"denied","code":"42501"})")},
                    Answer{"redirect", ScriptedHttpServer::answer(302, "{}", location)},
                    Answer{"brokenOff",
                           "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                           "Content-Length: 1000\r\n\r\n[{\"id\":"},
                    Answer{"declaredTooLarge", ScriptedHttpServer::answer(200, QByteArray(4096, ' ')), 1024},
                    Answer{"growsTooLarge",
                           "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n[" + QByteArray(300 * 1024, ' ')
                               + "]",
                           256 * 1024},
                    Answer{"notHttp", "SSH-2.0-OpenSSH\r\n"}),
    [](const testing::TestParamInfo<Answer> &info) { return std::string(info.param.name); });

// A silent server times out on the caller's clock at the idle limit; its late
// answer is dropped unread.
TEST_F(SendAway, ASilentServerTimesOutAndItsLateAnswerIsDropped)
{
    QPointer<QTcpSocket> client;
    ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &) { client = socket; });
    RestClient rest(server.url(), anonKey);
    rest.setLimits(RequestLimits{.idleTimeout = 10s, .deadline = 60s, .maxBytes = maxAnswerBytes});
    const auto seen = std::make_shared<Digested>();
    const auto result = collect(rest.sendAway(TableQuery::select("items"), token, recordInto(seen)));
    ASSERT_TRUE(server.waitForRequests(1));
    drainEvents(); // the worker's note of its start, before anything came back
    clock.advance(9s);
    drainEvents();
    EXPECT_FALSE(result->has_value());
    clock.advance(1s);
    ASSERT_TRUE(result->has_value());
    ASSERT_FALSE(result->value().ok());
    EXPECT_EQ(result->value().error().kind, BackendError::Kind::timeout);

    // The worker aborted the request: the connection closes, the answer is never digested.
    ASSERT_TRUE(waitUntil([&] { return !client || client->state() == QAbstractSocket::UnconnectedState; }));
    if (client)
        client->write(ScriptedHttpServer::answer(200, "[]"));
    drainEvents(50);
    EXPECT_EQ(seen->calls, 0);
}

// Progress on the worker keeps the idle limit from firing; the deadline holds
// all the same, and the idle limit again once the answer stops.
TEST_F(SendAway, AMovingAnswerIsCutOffOnlyByTheDeadlineOrWhenItStops)
{
    for (const bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "stops" : "keeps trickling");
        QPointer<QTcpSocket> client;
        ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &) {
            client = socket;
            socket->write(unfinishedAnswer);
        });
        RestClient rest(server.url(), anonKey);
        rest.setLimits(RequestLimits{.idleTimeout = 10s, .deadline = 60s, .maxBytes = maxAnswerBytes});
        const auto result = collect(rest.sendAway(TableQuery::select("items"), token, {}));
        ASSERT_TRUE(server.waitForRequests(1));
        drainEvents();
        // Every step waits until the caller has heard of the bytes, then moves 8 s on.
        for (int step = 0; step < (stops ? 3 : 7); ++step) {
            const int before = clock.scheduled();
            client->write(" ");
            ASSERT_TRUE(waitUntil([&] { return clock.scheduled() > before; }));
            clock.advance(8s);
            ASSERT_FALSE(result->has_value()) << "cut off after " << step + 1 << " steps";
        }
        clock.advance(stops ? 10s : 4s);
        ASSERT_TRUE(result->has_value());
        ASSERT_FALSE(result->value().ok());
        EXPECT_EQ(result->value().error().kind, BackendError::Kind::timeout);
    }
}

// A client that goes while its worker reads an answer gives the cancelled
// error, digests nothing and leaves nothing running.
TEST_F(SendAway, AClientDestroyedMidAnswerGivesCancelled)
{
    QPointer<QTcpSocket> client;
    ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &) {
        client = socket;
        socket->write(unfinishedAnswer);
        socket->write(QByteArray(50000, ' '));
    });
    auto rest = std::make_unique<RestClient>(server.url(), anonKey);
    const auto seen = std::make_shared<Digested>();
    const auto result = collect(rest->sendAway(TableQuery::select("items"), token, recordInto(seen)));
    ASSERT_TRUE(server.waitForRequests(1));
    drainEvents(20);
    rest.reset();

    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    ASSERT_FALSE(result->value().ok());
    EXPECT_EQ(result->value().error(), BackendError::cancelled());
    ASSERT_TRUE(waitUntil([&] { return !client || client->state() == QAbstractSocket::UnconnectedState; }));
    drainEvents(50);
    EXPECT_EQ(seen->calls, 0);
}

// Requests under way side by side each get their own answer.
TEST_F(SendAway, RequestsSideBySideKeepTheirAnswers)
{
    ScriptedHttpServer server([](QTcpSocket *socket, const QByteArray &request) {
        const QByteArray table = request.mid(request.indexOf("/rest/v1/") + 9).split('?').first();
        socket->write(ScriptedHttpServer::answer(200, "[\"" + table + "\"]"));
    });
    RestClient rest(server.url(), anonKey);
    const QStringList tables{"items", "notes", "projects", "habits"};
    std::vector<std::shared_ptr<std::optional<RestResult>>> results;
    for (const QString &table : tables)
        results.push_back(collect(rest.sendAway(TableQuery::select(table), token, {})));
    ASSERT_TRUE(
        waitUntil([&] { return std::all_of(results.begin(), results.end(), [](auto &r) { return r->has_value(); }); }));
    for (size_t i = 0; i < results.size(); ++i) {
        ASSERT_TRUE(results[i]->value().ok()) << results[i]->value().error().description().toStdString();
        EXPECT_EQ(results[i]->value().value().body, "[\"" + tables[i].toUtf8() + "\"]");
    }
}

} // namespace
