#include "platform/AtspiBrowserAddressReader.h"

#include "base/Log.h"
#include "base/SingleThreadPool.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <memory>

namespace wenu {

namespace {

// A lookup that hangs must not hold a thread of the global pool, where the
// painting's fills wait for theirs.
QThreadPool &lookupThread()
{
    static SingleThreadPool pool;
    return pool;
}

constexpr int callTimeoutMs = 500;
// One read may take this long in all; a busy browser must not hold the check up.
constexpr Clock::Duration readBudget{2000};
// Bounds on what a browser's tree may make us walk.
constexpr int maxChildrenPerNode = 256;
constexpr int maxNodesVisited = 400;
constexpr qsizetype maxAddressLength = 8192;

constexpr uint roleDocumentWeb = 95;
constexpr int stateActive = 1;
constexpr int stateShowing = 25;

const QString connectionName = QStringLiteral("wenu-accessibility");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");

// One read: the bus and its deadline, shared by the walk's steps so that no
// step needs the reader object, which may be gone when a reply arrives.
struct ReadSession
{
    QDBusConnection bus;
    Clock &clock;
    Clock::Duration deadline;
};
using Session = std::shared_ptr<ReadSession>;

struct Node
{
    QString service;
    QString path;
};

QString withoutControlCharacters(const QString &text)
{
    QString clean;
    for (QChar c : text) {
        if (c.category() != QChar::Other_Control)
            clean.append(c);
    }
    return clean;
}

// The reply of a method call, or nothing when the call failed, came too late
// or answered with other types than signature: anything on the bus may answer.
QCoro::Task<std::optional<QDBusMessage>> call(Session session, Node node, QString interface, QString method,
                                              QString signature, QVariantList arguments = {})
{
    if (session->clock.monotonic() > session->deadline)
        co_return std::nullopt;
    QDBusMessage request = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    request.setArguments(arguments);
    QDBusPendingCall pending = session->bus.asyncCall(request, callTimeoutMs);
    QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != signature)
        co_return std::nullopt;
    co_return reply;
}

QCoro::Task<QList<Node>> children(Session session, Node node)
{
    const std::optional<QDBusMessage> reply =
        co_await call(session, node, accessibleInterface, QStringLiteral("GetChildren"), QStringLiteral("a(so)"));
    QList<Node> nodes;
    if (!reply || reply->arguments().isEmpty())
        co_return nodes;
    const QDBusArgument argument = reply->arguments().first().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd() && nodes.size() < maxChildrenPerNode) {
        QString service;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> service >> path;
        argument.endStructure();
        nodes << Node{service, path.path()};
    }
    argument.endArray();
    co_return nodes;
}

QCoro::Task<bool> hasState(Session session, Node node, int state)
{
    const std::optional<QDBusMessage> reply =
        co_await call(session, node, accessibleInterface, QStringLiteral("GetState"), QStringLiteral("au"));
    if (!reply || reply->arguments().isEmpty())
        co_return false;
    const QDBusArgument argument = reply->arguments().first().value<QDBusArgument>();
    QList<uint> words;
    argument >> words;
    const int word = state / 32;
    co_return word < words.size() && (words.at(word) & (1u << (state % 32)));
}

QCoro::Task<std::optional<Node>> applicationOfProcess(Session session, qint64 processId)
{
    const Node root{QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root")};
    const QList<Node> applications = co_await children(session, root);
    for (const Node &application : applications) {
        const Node busDaemon{QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus")};
        const std::optional<QDBusMessage> reply =
            co_await call(session, busDaemon, QStringLiteral("org.freedesktop.DBus"),
                          QStringLiteral("GetConnectionUnixProcessID"), QStringLiteral("u"), {application.service});
        if (reply && reply->arguments().value(0).toLongLong() == processId)
            co_return application;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> addressInApplication(Session session, Node application)
{
    // The showing web document of the active window is the front tab; without
    // an active window, any window's.
    QList<Node> queue = co_await children(session, application);
    for (const Node &window : std::as_const(queue)) {
        if (co_await hasState(session, window, stateActive)) {
            queue = {window};
            break;
        }
    }
    int visited = 0;
    while (!queue.isEmpty() && visited++ < maxNodesVisited) {
        const Node node = queue.takeFirst();
        const std::optional<QDBusMessage> role =
            co_await call(session, node, accessibleInterface, QStringLiteral("GetRole"), QStringLiteral("u"));
        if (!role)
            continue;
        if (role->arguments().value(0).toUInt() != roleDocumentWeb) {
            queue << co_await children(session, node);
            continue;
        }
        if (!co_await hasState(session, node, stateShowing))
            continue;
        const std::optional<QDBusMessage> url =
            co_await call(session, node, QStringLiteral("org.a11y.atspi.Document"), QStringLiteral("GetAttributeValue"),
                          QStringLiteral("s"), {QStringLiteral("DocURL")});
        const QString address = url ? url->arguments().value(0).toString() : QString();
        if (!address.isEmpty() && address.size() <= maxAddressLength)
            co_return withoutControlCharacters(address);
    }
    co_return std::nullopt;
}

// Connects the named accessibility connection; runs on a worker thread. Empty
// on success, else why there is none.
QString lookUpAccessibilityBus()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return QStringLiteral("No session bus");
    const QDBusMessage request =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = session.call(request, QDBus::Block, callTimeoutMs);
    const QString address = reply.arguments().value(0).toString();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"s" || address.isEmpty())
        return QStringLiteral("No accessibility bus");
    // A connection of that name that broke would otherwise be handed back as it is.
    QDBusConnection::disconnectFromBus(connectionName);
    if (!QDBusConnection::connectToBus(address, connectionName).isConnected()) {
        QDBusConnection::disconnectFromBus(connectionName);
        return QStringLiteral("The accessibility bus does not answer");
    }
    return {};
}

} // namespace

AtspiBrowserAddressReader::AtspiBrowserAddressReader(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

AtspiBrowserAddressReader::~AtspiBrowserAddressReader()
{
    if (m_bus) {
        m_bus.reset();
        QDBusConnection::disconnectFromBus(connectionName);
    }
}

void AtspiBrowserAddressReader::reportUnavailable(const QString &why)
{
    if (m_reported)
        return;
    m_reported = true;
    logLine(QStringLiteral("⚠️"), QStringLiteral("Platform"),
            why + QStringLiteral(": browser addresses are unknown"));
}

QCoro::Task<bool> AtspiBrowserAddressReader::connectToAccessibilityBus()
{
    if (m_bus && m_bus->isConnected())
        co_return true;
    // Reaching the session bus may block for seconds (an autolaunch, a bus that
    // does not answer): it happens on a worker, and reads meanwhile share it.
    if (!m_lookup.isValid() || m_lookup.isFinished())
        m_lookup = QtConcurrent::run(&lookupThread(), lookUpAccessibilityBus);
    QPointer<AtspiBrowserAddressReader> self(this);
    const QString failure = co_await QFuture<QString>(m_lookup);
    if (!self)
        co_return false;
    if (!failure.isEmpty()) {
        reportUnavailable(failure);
        co_return false;
    }
    m_bus = QDBusConnection(connectionName);
    co_return m_bus->isConnected();
}

QCoro::Task<std::optional<QString>> AtspiBrowserAddressReader::frontTabAddress(qint64 processId)
{
    if (processId <= 0)
        co_return std::nullopt;
    QPointer<AtspiBrowserAddressReader> self(this);
    if (!co_await connectToAccessibilityBus() || !self)
        co_return std::nullopt;
    const Session session =
        std::make_shared<ReadSession>(ReadSession{*m_bus, m_clock, m_clock.monotonic() + readBudget});
    const std::optional<Node> application = co_await applicationOfProcess(session, processId);
    if (!application)
        co_return std::nullopt;
    co_return co_await addressInApplication(session, *application);
}

} // namespace wenu
