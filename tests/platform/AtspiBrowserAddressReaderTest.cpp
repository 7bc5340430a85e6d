/*
 * Checks that the address reader gives no address, and logs one warning, when the session bus is
 * absent or silent. Each test points the bus environment variable at its own dead end, captures
 * log lines through a temporary sink and waits on the reader's coroutine. The sink captures a
 * local list by reference, so it is put back before that list goes out of scope.
 */
#include "platform/AtspiBrowserAddressReader.h"
#include "base/Log.h"
#include "base/ManualClock.h"
#include "support/AwaitTask.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

TEST(AtspiBrowserAddressReaderTest, WithoutABusThereIsNoAddressAndThatIsLoggedOnce)
{
    // Before anything in this process touches the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wenu-test-bus");
    QStringList lines;
    const LogSink previous = setLogSink([&](const QString &line) { lines << line; });
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    AtspiBrowserAddressReader reader(clock);

    // Repeated reads on one reader, including one for process 0, must still leave a single warning
    // in lines.
    EXPECT_FALSE(QCoro::waitFor(reader.frontTabAddress(4242)));
    EXPECT_FALSE(QCoro::waitFor(reader.frontTabAddress(4242)));
    EXPECT_FALSE(QCoro::waitFor(reader.frontTabAddress(0)));
    setLogSink(previous);
    EXPECT_EQ(lines, QStringList{"⚠️ [Platform] No session bus: browser addresses are unknown"});
}

TEST(AtspiBrowserAddressReaderTest, ASessionBusThatDoesNotAnswerHoldsNothingUp)
{
    // A bus that takes connections and never speaks: connecting to it waits.
    QTemporaryDir dir;
    QLocalServer silentBus;
    ASSERT_TRUE(silentBus.listen(dir.filePath(QStringLiteral("bus"))));
    // Accepted sockets are kept open here without a reply, so the connecting side is left waiting
    // rather than refused.
    QList<QLocalSocket *> held;
    QObject::connect(&silentBus, &QLocalServer::newConnection, [&] { held << silentBus.nextPendingConnection(); });
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + silentBus.fullServerName().toUtf8());
    QStringList lines;
    const LogSink previous = setLogSink([&](const QString &line) { lines << line; });
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    AtspiBrowserAddressReader reader(clock);

    // The task is held rather than awaited at once, so the test can look at it halfway.
    QCoro::Task<std::optional<QString>> read = reader.frontTabAddress(4242);
    // The read is under way and the event loop turns while the bus keeps silent.
    ASSERT_TRUE(waitUntil([&] { return !held.isEmpty(); }));
    // A connection has arrived but nothing was answered, so the read must still be pending, with
    // control already back in the test.
    EXPECT_FALSE(read.isReady());

    // Dropping the sockets and the server ends the silence: the connection attempt fails, and the
    // read can finish without an address.
    qDeleteAll(held);
    silentBus.close();
    EXPECT_FALSE(QCoro::waitFor(std::move(read)));
    setLogSink(previous);
    EXPECT_EQ(lines, QStringList{"⚠️ [Platform] No session bus: browser addresses are unknown"});
}

} // namespace
