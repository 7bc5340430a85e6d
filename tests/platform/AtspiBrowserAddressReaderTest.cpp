#include "platform/AtspiBrowserAddressReader.h"
#include "base/Log.h"
#include "base/ManualClock.h"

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

    EXPECT_FALSE(QCoro::waitFor(reader.frontTabAddress(4242)));
    EXPECT_FALSE(QCoro::waitFor(reader.frontTabAddress(4242)));
    EXPECT_FALSE(QCoro::waitFor(reader.frontTabAddress(0)));
    setLogSink(previous);
    EXPECT_EQ(lines, QStringList{"⚠️ [Platform] No session bus: browser addresses are unknown"});
}

} // namespace
