// The address reader against a private bus on which this test plays the
// accessibility registry and a browser with two windows.
#include "base/ManualClock.h"
#include "platform/AtspiBrowserAddressReader.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace wenu;

// A reference to an accessible object as it travels over D-Bus: the bus name that owns it and its
// path there. The two stream operators below must keep the same field order.
struct AccessibleRef
{
    QString service;
    QDBusObjectPath path;
};
// Lets the type be stored in a QVariant, which the replies below rely on.
Q_DECLARE_METATYPE(AccessibleRef)

QDBusArgument &operator<<(QDBusArgument &argument, const AccessibleRef &ref)
{
    // The structure markers make the pair one D-Bus struct instead of two separate values.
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

// What the fake tree knows about one object. A path missing from the tree reads as a default node:
// role 0, no states, no children and an empty address.
struct FakeNode
{
    uint role = 0;
    uint states = 0; // first word of the state set
    QStringList children;
    QString docURL;
};

// States are bits of the first word, so a node that is both showing and active carries 1u << 25 |
// 1u << 1.
constexpr uint active = 1u << 1;
constexpr uint showing = 1u << 25;
constexpr uint documentWeb = 95;

// Plays every accessibility object from one handler: the message path picks the node and the
// member name picks the field. The interface name and call arguments are not looked at, so
// GetAttributeValue returns docURL whichever attribute is asked for.
class FakeAccessibilityTree final : public QDBusVirtualObject
{
public:
    QHash<QString, FakeNode> nodes;
    QString busAddress;
    // The unique bus name put into each child reference, which brings the reader's follow-up calls
    // back to this object.
    QString me;
    // Answers given instead of the tree's, by "<path> <method>": of any type.
    QHash<QString, QVariant> overrides;

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        const QString member = message.member();
        QVariantList reply;
        // Overrides win over the tree, and the key joins path and method with a space, as in
        // "/frame2/doc GetRole". The value is sent with whatever type it holds.
        if (const auto given = overrides.constFind(message.path() + u' ' + member); given != overrides.cend()) {
            reply << *given;
        } else if (member == u"GetAddress") {
            reply << busAddress;
        } else if (member == u"GetChildren") {
            QList<AccessibleRef> refs;
            for (const QString &child : nodes.value(message.path()).children)
                refs << AccessibleRef{me, QDBusObjectPath(child)};
            reply << QVariant::fromValue(refs);
        } else if (member == u"GetState") {
            // The state set is sent as a list of two words; the states used here fit in the first,
            // so the second is 0.
            reply << QVariant::fromValue(QList<uint>{nodes.value(message.path()).states, 0});
        } else if (member == u"GetRole") {
            reply << nodes.value(message.path()).role;
        } else if (member == u"GetAttributeValue") {
            reply << nodes.value(message.path()).docURL;
        } else {
            // Any other method is reported to Qt as not handled.
            return false;
        }
        return connection.send(message.createReply(reply));
    }
};

// One private bus for the suite: the process keeps its session bus connection.
class AtspiWalkTest : public ::testing::Test
{
protected:
    // Each early return leaves busAddress empty, which SetUp takes as the sign to skip the test.
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        daemon = new QProcess;
        daemon->start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // The daemon prints its address once it is listening, so waiting up to ten seconds for
        // output also waits for the bus to be usable.
        if (!daemon->waitForStarted() || !daemon->waitForReadyRead(10000))
            return;
        busAddress = daemon->readLine().trimmed();
        // This has to come before the first sessionBus() call, because Qt keeps the connection it
        // opens then.
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress);
        // Both the struct and its list need registering before Qt can marshal a GetChildren reply.
        qDBusRegisterMetaType<AccessibleRef>();
        qDBusRegisterMetaType<QList<AccessibleRef>>();
    }

    static void TearDownTestSuite()
    {
        if (!daemon)
            return;
        daemon->terminate();
        daemon->waitForFinished();
        delete std::exchange(daemon, nullptr);
    }

    void SetUp() override
    {
        if (busAddress.isEmpty())
            GTEST_SKIP() << "no private session bus (dbus-daemon)";
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected());
        tree.busAddress = QString::fromUtf8(busAddress);
        tree.me = bus.baseService();
        // Only /frame2 is active, so the document in /frame1 is a decoy although it is showing.
        // Inside /frame2 the background tab comes first but is not showing, which leaves
        // /frame2/doc as the right answer. Its address ends in a control character that the
        // expected result lacks.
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
        // SubPath hands calls for every path below "/" to the one tree object. It is registered
        // before the service names, so a caller that finds a name also finds the object.
        ASSERT_TRUE(bus.registerVirtualObject("/", &tree, QDBusConnection::SubPath));
        ASSERT_TRUE(bus.registerService("org.a11y.Bus"));
        ASSERT_TRUE(bus.registerService("org.a11y.atspi.Registry"));
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when nothing was registered.
        if (busAddress.isEmpty())
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService("org.a11y.Bus");
        bus.unregisterService("org.a11y.atspi.Registry");
        bus.unregisterObject("/", QDBusConnection::UnregisterTree);
    }

    // The default process is this one, since the fake browser answers on this process's own
    // connection. A new reader per call keeps one read from influencing the next.
    std::optional<QString> frontTabAddress(qint64 processId = getpid())
    {
        AtspiBrowserAddressReader reader(clock);
        return QCoro::waitFor(reader.frontTabAddress(processId));
    }

    static inline QProcess *daemon = nullptr;
    static inline QByteArray busAddress;
    FakeAccessibilityTree tree;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
};

TEST_F(AtspiWalkTest, ReadsTheShowingDocumentOfTheActiveWindow)
{
    EXPECT_EQ(frontTabAddress(), QStringLiteral("https://x.com/home"));
    // A process id that does not own the fake application must yield nothing, even though an
    // active window exists.
    EXPECT_FALSE(frontTabAddress(getpid() + 100000));
}

// Anything on the accessibility bus may answer in place of the browser, with
// values of any type: only answers of the types asked for are read.
TEST_F(AtspiWalkTest, AnswersOfOtherTypesAreNotRead)
{
    // Gives the panel an address of its own, so that wrongly accepting its role as 95 would show
    // up in the result.
    tree.nodes["/frame2/panel"].docURL = QStringLiteral("https://spoofed.example/");
    const std::pair<const char *, QVariant> answers[] = {
        // A role as text is no role: the panel is no web document.
        {"/frame2/panel GetRole", QStringLiteral("95")},
        {"/frame2/panel GetRole", QVariant::fromValue(QDBusVariant(uint(95)))},
        // An address that is a number or a list is no address.
        {"/frame2/doc GetAttributeValue", uint(7)},
        {"/frame2/doc GetAttributeValue", QStringList{QStringLiteral("https://spoofed.example/")}},
        // A state set that is no list of words shows nothing.
        {"/frame2/doc GetState", uint(showing)},
        {"/frame2/doc GetState", QStringLiteral("showing")},
    };
    for (const auto &[method, answer] : answers) {
        SCOPED_TRACE(std::string(method) + " " + answer.typeName());
        // Assigning the whole map drops the previous row's override, so each wrong answer is tried
        // alone.
        tree.overrides = {{QString::fromLatin1(method), answer}};
        const std::optional<QString> address = frontTabAddress();
        EXPECT_NE(address, QStringLiteral("https://spoofed.example/"));
        EXPECT_NE(address, QStringLiteral("7"));
        // With the panel's role spoiled, the walk may still reach the real document below it, so
        // only the spoofed values are ruled out. With the document's own answer spoiled, no other
        // showing document is left in the active window, and the result must be empty.
        if (QString::fromLatin1(method).startsWith(u"/frame2/doc"))
            EXPECT_EQ(address, std::nullopt);
    }
    // The accessibility bus's own address must be text as well.
    tree.overrides = {{QStringLiteral("/org/a11y/bus GetAddress"), uint(1)}};
    EXPECT_EQ(frontTabAddress(), std::nullopt);
}

} // namespace
