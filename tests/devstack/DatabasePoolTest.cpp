/*
 * Runs DatabasePool against a real PostgreSQL server provided by Devstack, and checks placeholder
 * numbering on its own. The pool answers through callbacks, so the fixture's run() spins an event
 * loop until the request reports its end and then hands back rows and error as one Outcome. The
 * pool size is part of the tests: with one connection, requests must queue and share the same
 * prepared statements. One test restarts and stops the server under a live pool.
 */
#include "devstack/core/DatabasePool.h"
#include "devstack/core/DevContext.h"
#include "support/Devstack.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace wenu::devstack;

namespace {

TEST(NumberedParameters, NumbersOnlyPlaceholdersOutsideQuotes)
{
    // Only replaced marks are counted, so the first one outside quotes becomes $1 however many
    // quoted ones come before it. A doubled quote, as in 'it''s ?', does not end the string.
    const struct
    {
        const char *sql;
        const char *numbered;
    } cases[] = {
        {"SELECT ?, ?", "SELECT $1, $2"},
        {"SELECT '?', \"a?b\", ?", "SELECT '?', \"a?b\", $1"},
        {"SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1"},
        {"SELECT 1", "SELECT 1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(numberedParameters(QString::fromUtf8(c.sql)), QString::fromUtf8(c.numbered)) << c.sql;
}

class DatabasePoolTest : public ::testing::Test
{
protected:
    struct Outcome
    {
        // Holds the first column of every row the pool reports, in order of arrival.
        QList<QByteArray> rows;
        std::optional<DatabaseError> error;
        bool done = false;
    };

    // Copies just the connection fields from the running database; the other settings keep their
    // defaults.
    DatabasePoolTest()
    {
        const Devstack::Database database = dev.database();
        settings.pgHost = database.host;
        settings.pgPort = database.port;
        settings.pgDatabase = database.name;
        settings.pgUser = database.user;
    }

    Outcome run(DatabasePool &pool, QList<DatabaseStatement> statements)
    {
        // Shared with the callbacks, because after a timeout this function returns while the pool
        // may still call them.
        auto outcome = std::make_shared<Outcome>();
        pool.run(std::move(statements),
                 {[outcome](const DatabaseRow &row) { outcome->rows.append(row.value(0).toByteArray()); },
                  [outcome](const std::optional<DatabaseError> &error) {
                      outcome->error = error;
                      outcome->done = true;
                  }});
        const QDeadlineTimer deadline(10000);
        // The pool's work needs a running event loop, so short loops of about 5 ms alternate with
        // checks of the outcome. After ten seconds the wait ends and the expectation below fails
        // the test instead of hanging it.
        while (!outcome->done && !deadline.hasExpired()) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(outcome->done);
        return *outcome;
    }

    Devstack dev;
    DevSettings settings;
};

// The statements of a request share one transaction, the rows of the last come
// in order as bytes, and a failure anywhere fails the request with the
// database's own fields.
TEST_F(DatabasePoolTest, RunsARequestsStatementsInOneTransaction)
{
    DatabasePool pool(settings, 2);
    // The third argument of set_config limits the value to the current transaction, so the second
    // statement can read it only if both share one. The first statement also returns a row, which
    // must not show up in the result.
    const Outcome read = run(pool,
                             {{"SELECT set_config('wenu.probe', $1, true)", {QByteArray("é ☕")}},
                              {"SELECT current_setting('wenu.probe') || n FROM generate_series(1, 3) n", {}}});
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.rows, QList<QByteArray>({"é ☕1", "é ☕2", "é ☕3"}));

    // 22012 is PostgreSQL's code for division by zero. The connection survives such an error, so
    // lost stays false, and the statement after it yields no row.
    const Outcome failed = run(pool, {{"SELECT 1/0", {}}, {"SELECT 'never'", {}}});
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->sqlState, QStringLiteral("22012"));
    EXPECT_EQ(failed.error->message, QStringLiteral("division by zero"));
    EXPECT_FALSE(failed.error->lost);
    EXPECT_TRUE(failed.rows.isEmpty());

    // NULL parameters, and the transaction of the failed request left nothing behind.
    const Outcome after = run(
        pool, {{"SELECT coalesce($1, 'null') || coalesce(current_setting('wenu.probe', true), '')", {std::nullopt}}});
    // The NULL parameter becomes the text null, and the setting from the first request must add
    // nothing to it.
    EXPECT_EQ(after.rows, QList<QByteArray>({"null"}));
}

// Statements are prepared once per connection and reused: one whose prepare a
// failure before it skipped is prepared again, and more shapes than a
// connection keeps still run.
TEST_F(DatabasePoolTest, ReusesPreparedStatementsOnlyOnceTheDatabaseHasThem)
{
    // A single connection makes every request below meet the same set of prepared statements.
    DatabasePool pool(settings, 1);
    const DatabaseStatement echo{"SELECT $1::text || '!'", {QByteArray("a")}};
    // The server skips echo after the division fails, so the pool must not remember it as
    // prepared; otherwise the next use would name a statement the server does not have.
    EXPECT_TRUE(run(pool, {{"SELECT 1/0", {}}, echo}).error);
    // The first round has to prepare echo again, and the second can reuse it.
    for (int i = 0; i < 2; ++i) {
        const Outcome again = run(pool, {echo});
        EXPECT_FALSE(again.error) << again.error->message.toStdString();
        EXPECT_EQ(again.rows, QList<QByteArray>({"a!"}));
    }

    // 300 different texts are more than a connection keeps. Echo runs along with each of them, so
    // it must go on working while older statements make room.
    for (int shape = 0; shape < 300; ++shape) {
        const QByteArray sql = "SELECT '" + QByteArray::number(shape) + "'";
        const Outcome read = run(pool, {{sql, {}}, echo});
        ASSERT_FALSE(read.error) << shape << ": " << read.error->message.toStdString();
        ASSERT_EQ(read.rows, QList<QByteArray>({"a!"}));
    }
    // This view lists only the statements of the connection that asks, which is the pool's single
    // one. The count has to stay far below the 300 texts that were run.
    const Outcome count = run(pool, {{"SELECT count(*)::text FROM pg_prepared_statements", {}}});
    ASSERT_EQ(count.rows.size(), 1);
    EXPECT_LE(count.rows.first().toInt(), 130);
}

// More requests than connections wait their turn; a database restart fails the
// requests on the lost connections as lost, and the next ones reconnect.
TEST_F(DatabasePoolTest, QueuesAndReconnectsAfterARestart)
{
    DatabasePool pool(settings, 1);
    auto first = std::make_shared<Outcome>();
    // Occupies the only connection for 0.2 seconds. The second request has to wait for it, so
    // first is done by the time run() returns.
    pool.run({{"SELECT pg_sleep(0.2)::text", {}}}, {{}, [first](const auto &) { first->done = true; }});
    const Outcome second = run(pool, {{"SELECT 'second'", {}}});
    EXPECT_TRUE(first->done);
    EXPECT_EQ(second.rows, QList<QByteArray>({"second"}));

    dev.restartDatabase();
    Outcome retried = run(pool, {{"SELECT 'again'", {}}});
    // The pool may notice the broken connection before or during this request, so both outcomes
    // are accepted. If it fails, the error must be marked lost, and one retry must be enough.
    if (retried.error) {
        EXPECT_TRUE(retried.error->lost);
        retried = run(pool, {{"SELECT 'again'", {}}});
    }
    EXPECT_FALSE(retried.error);
    EXPECT_EQ(retried.rows, QList<QByteArray>({"again"}));

    dev.stopDatabase();
    const Outcome down = run(pool, {{"SELECT 1", {}}});
    ASSERT_TRUE(down.error);
    // A server that cannot be reached also counts as lost, not only a connection that breaks
    // during a request.
    EXPECT_TRUE(down.error->lost);
    dev.startDatabase();
    // The same pool object recovers once the server is back; it does not have to be rebuilt after
    // an outage.
    EXPECT_EQ(run(pool, {{"SELECT 'back'", {}}}).rows, QList<QByteArray>({"back"}));
}

} // namespace
