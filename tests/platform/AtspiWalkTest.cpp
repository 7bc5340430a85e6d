// The address reader against a private bus on which this test plays the
// accessibility registry and a browser with two windows.
#include "base/ManualClock.h"
#include "platform/AtspiBrowserAddressReader.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace wenu;

struct AccessibleRef
{
    QString service;
    QDBusObjectPath path;
};
Q_DECLARE_METATYPE(AccessibleRef)

QDBusArgument &operator<<(QDBusArgument &argument, const AccessibleRef &ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, AccessibleRef &ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

namespace {

struct FakeNode
{
    uint role = 0;
    uint states = 0; // first word of the state set
    QStringList children;
    QString docURL;
};

constexpr uint active = 1u << 1;
constexpr uint showing = 1u << 25;
constexpr uint documentWeb = 95;

class FakeAccessibilityTree final : public QDBusVirtualObject
{
public:
    QHash<QString, FakeNode> nodes;
    QString busAddress;
    QString me;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        QVariantList reply;
        if (member == u"GetAddress") {
            reply << busAddress;
        } else if (member == u"GetChildren") {
            QList<AccessibleRef> refs;
            for (const QString &child : nodes.value(message.path()).children)
                refs << AccessibleRef{me, QDBusObjectPath(child)};
            reply << QVariant::fromValue(refs);
        } else if (member == u"GetState") {
            reply << QVariant::fromValue(QList<uint>{nodes.value(message.path()).states, 0});
        } else if (member == u"GetRole") {
            reply << nodes.value(message.path()).role;
        } else if (member == u"GetAttributeValue") {
            reply << nodes.value(message.path()).docURL;
        } else {
            return false;
        }
        return connection.send(message.createReply(reply));
    }
};

TEST(AtspiWalkTest, ReadsTheShowingDocumentOfTheActiveWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QByteArray address = daemon.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qDBusRegisterMetaType<AccessibleRef>();
    qDBusRegisterMetaType<QList<AccessibleRef>>();

    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    FakeAccessibilityTree tree;
    tree.busAddress = QString::fromUtf8(address);
    tree.me = bus.baseService();
    tree.nodes = {
        {"/org/a11y/atspi/accessible/root", {0, 0, {"/app"}, {}}},
        {"/app", {75, 0, {"/frame1", "/frame2"}, {}}},
        {"/frame1", {23, showing, {"/frame1/doc"}, {}}},
        {"/frame1/doc", {documentWeb, showing, {}, "https://wrong.example/"}},
        {"/frame2", {23, showing | active, {"/frame2/panel"}, {}}},
        {"/frame2/panel", {39, showing, {"/frame2/background_tab", "/frame2/doc"}, {}}},
        {"/frame2/background_tab", {documentWeb, 0, {}, "https://background.example/"}},
        {"/frame2/doc", {documentWeb, showing, {}, "https://x.com/home\x07"}},
    };
    ASSERT_TRUE(bus.registerVirtualObject("/", &tree, QDBusConnection::SubPath));
    ASSERT_TRUE(bus.registerService("org.a11y.Bus"));
    ASSERT_TRUE(bus.registerService("org.a11y.atspi.Registry"));

    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    AtspiBrowserAddressReader reader(clock);
    EXPECT_EQ(QCoro::waitFor(reader.frontTabAddress(getpid())), QStringLiteral("https://x.com/home"));
    EXPECT_FALSE(QCoro::waitFor(reader.frontTabAddress(getpid() + 100000)));

    bus.unregisterObject("/", QDBusConnection::UnregisterTree);
    daemon.terminate();
    daemon.waitForFinished();
}

} // namespace
