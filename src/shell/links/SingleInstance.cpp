#include "shell/links/SingleInstance.h"

#include "base/Log.h"

#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

namespace wenu {

namespace {

const QByteArray header = "WENU-REOPEN\n";
const QByteArray footer = "end\n";
const QByteArray acknowledgement = "ok\n";

// "end" on a line of its own: an address may end in "end" too.
bool isComplete(const QByteArray &message)
{
    return message.endsWith('\n' + footer);
}

} // namespace

SingleInstance::SingleInstance(QString serverName, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_clock(clock)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::defaultServerName()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QString::fromLocal8Bit(runtime) + QStringLiteral("/wenu-desktop.socket");
    return QStringLiteral("wenu-desktop-%1").arg(::getuid());
}

QByteArray SingleInstance::encode(const QList<QUrl> &urls)
{
    QByteArray message = header;
    for (const QUrl &url : urls.mid(0, maxUrls))
        message += "url " + url.toEncoded() + '\n';
    return message + footer;
}

std::optional<QList<QUrl>> SingleInstance::decode(const QByteArray &message)
{
    if (message.size() > maxMessageBytes || !message.startsWith(header) || !isComplete(message))
        return std::nullopt;
    const QByteArray body = message.mid(header.size(), message.size() - header.size() - footer.size());
    QList<QUrl> urls;
    for (const QByteArray &line : body.split('\n')) {
        if (line.isEmpty())
            continue;
        if (!line.startsWith("url ") || urls.size() >= maxUrls)
            return std::nullopt;
        const QUrl url = QUrl::fromEncoded(line.mid(4), QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        urls.append(url);
    }
    return urls;
}

bool SingleInstance::forwardToRunning(const QList<QUrl> &urls, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encode(urls));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(timeoutMs))
        answer += socket.read(acknowledgement.size() - answer.size());
    return answer == acknowledgement;
}

bool SingleInstance::listen()
{
    if (m_server.listen(m_serverName))
        return true;
    // A socket left behind by a program that crashed: nobody answered on it.
    QLocalServer::removeServer(m_serverName);
    if (m_server.listen(m_serverName))
        return true;
    logLine(QStringLiteral("⚠️"), QStringLiteral("App"),
            QStringLiteral("Single-instance socket unavailable: ") + escapedForLog(m_server.errorString()));
    return false;
}

void SingleInstance::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its message is dropped.
        m_clock.singleShot(peerTimeout, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QByteArray buffer = socket->property("wenuBuffer").toByteArray();
            buffer += socket->read(maxMessageBytes + 1 - buffer.size());
            if (buffer.size() > maxMessageBytes) {
                socket->abort();
                return;
            }
            socket->setProperty("wenuBuffer", buffer);
            if (!isComplete(buffer))
                return;
            const std::optional<QList<QUrl>> urls = decode(buffer);
            if (!urls) {
                socket->abort();
                return;
            }
            socket->write(acknowledgement);
            socket->disconnectFromServer();
            Q_EMIT reopened(*urls);
        });
    }
}

} // namespace wenu
