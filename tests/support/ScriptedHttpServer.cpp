/*
 * Gathers the bytes of each connection until a whole request is there, records it, then picks the
 * answer: the handler first, then the path's fixed answer, then the current mode. Requests come in
 * only while Qt's event loop turns, which waitForRequests() sees to. Held sockets are kept in
 * order of arrival, and that order is the index answerHeld() takes.
 */
#include "support/ScriptedHttpServer.h"

#include "support/AwaitTask.h"

ScriptedHttpServer::ScriptedHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    });
}

ScriptedHttpServer::ScriptedHttpServer(Handler handler)
    : ScriptedHttpServer()
{
    m_handler = std::move(handler);
}

QUrl ScriptedHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

bool ScriptedHttpServer::waitForRequests(int n, std::chrono::milliseconds bound) const
{
    return waitUntil([this, n] { return m_requests.size() >= n; }, bound);
}

// extraHeaders goes in as it stands, so each header in it must end with its own CRLF; the empty
// line that ends the head is added here.
QByteArray ScriptedHttpServer::answer(int status, const QByteArray &body, const QByteArray &extraHeaders)
{
    // The server closes every connection after its answer, and says so: a
    // client that is not told may reuse the closing connection for its next
    // request, which a request sent only once then fails.
    return "HTTP/1.1 " + QByteArray::number(status)
        + " Scripted\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

void ScriptedHttpServer::respond(Mode mode, const QByteArray &bytes)
{
    m_mode = mode;
    m_bytes = bytes;
}

void ScriptedHttpServer::answerPath(const QString &path, int status, const QByteArray &body)
{
    m_paths.insert(path, answer(status, body));
}

void ScriptedHttpServer::answerHeld(int index, const QByteArray &bytes)
{
    // An index out of range gives a null pointer, and so does a socket that is gone. Answered
    // entries stay in the list, so the other indexes do not shift.
    QTcpSocket *socket = m_held.value(index);
    if (!socket)
        return;
    socket->write(bytes);
    socket->disconnectFromHost();
}

void ScriptedHttpServer::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Keep-alive clients may send the next request on the same connection.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Without a Content-Length the body counts as empty, as for a plain GET.
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(headEnd).split('\n')) {
            // 15 is the length of "content-length:"; trimming also drops the CR that splitting at
            // LF leaves behind.
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // The whole body first, as a real server reads it.
        if (buffer.size() < headEnd + 4 + length)
            return;
        // With the head ending at 100 and a length of 20, the request takes 124 bytes; what
        // follows stays in the buffer for the next round.
        const QByteArray request = buffer.left(headEnd + 4 + length);
        buffer.remove(0, request.size());
        m_requests.append(request);
        serve(socket, request);
    }
}

void ScriptedHttpServer::serve(QTcpSocket *socket, const QByteArray &request)
{
    if (m_handler) {
        m_handler(socket, request);
        return;
    }
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // The target is compared as it was sent, query included: /a?x=1 does not match an answer set
    // for /a.
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    if (const auto found = m_paths.constFind(path); found != m_paths.cend()) {
        socket->write(*found);
        socket->disconnectFromHost();
        return;
    }
    if (m_mode == Mode::hold) {
        m_held.append(socket);
        return;
    }
    socket->write(m_bytes);
    switch (m_mode) {
    case Mode::answerAndClose: socket->disconnectFromHost(); break;
    case Mode::keepOpen:
    case Mode::hold: break;
    case Mode::flood:
        // Each time bytes leave the socket more filler is queued; the direct call afterwards
        // starts the cycle.
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feedFlood(socket); });
        feedFlood(socket);
        break;
    }
}

void ScriptedHttpServer::feedFlood(QTcpSocket *socket)
{
    static const QByteArray filler(64 * 1024, 'x');
    // Below 256 KiB waiting, 64 KiB more are added, so the filler leaves less than 320 KiB queued
    // when the client stops reading.
    if (socket->bytesToWrite() < 4 * filler.size())
        socket->write(filler);
}
