/*
 * Accepts local connections, gathers each request until its body is complete, records it, and then
 * acts on the scripted mode. Everything runs on signals, so the thread that owns the server needs
 * a running event loop. The mode and answer are read when a request completes, so a test must
 * script them before that moment.
 */
#include "ScriptedHttpServer.h"

namespace wenu::test {

ScriptedHttpServer::ScriptedHttpServer()
{
    // No port is given, so the system picks a free one, which baseUrl() reads back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString ScriptedHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void ScriptedHttpServer::respond(Mode mode, const QByteArray &answer)
{
    m_mode = mode;
    m_answer = answer;
}

QByteArray ScriptedHttpServer::httpAnswer(int status, const QByteArray &body, const QByteArray &extraHeaders)
{
    return "HTTP/1.1 " + QByteArray::number(status)
        + " Scripted\r\nContent-Type: application/json\r\n"
          "Connection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

void ScriptedHttpServer::respondWith(int status, const QByteArray &body)
{
    respond(Mode::answerAndClose, httpAnswer(status, body));
}

void ScriptedHttpServer::answerHeld(int index, const QByteArray &answer)
{
    // Gives null for an index out of range and for a socket already deleted. Entries are not
    // removed, so later indexes stay the same.
    QTcpSocket *socket = m_held.value(index);
    if (!socket)
        return;
    socket->write(answer);
    // Closes only after the queued bytes have been written.
    socket->disconnectFromHost();
}

void ScriptedHttpServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A request may arrive in pieces, so the buffer has to outlast a single readyRead.
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
        *received += socket->readAll();
        const qsizetype headerEnd = received->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Wait for the whole body before answering, as a real server does.
        const QByteArray headers = received->left(headerEnd).toLower();
        const qsizetype lengthAt = headers.indexOf("content-length:");
        const qsizetype length = lengthAt < 0
            ? 0
            : headers.mid(lengthAt + 15, headers.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();
        // The 4 is the blank line's "\r\n\r\n": with headerEnd 100 and length 12, 116 bytes are
        // needed.
        if (received->size() < headerEnd + 4 + length)
            return;
        requests.append(*received);
        received->clear();
        if (m_mode == Mode::hold) {
            m_held.append(socket);
            return;
        }
        socket->write(m_answer);
        switch (m_mode) {
        case Mode::answerAndClose: socket->disconnectFromHost(); break;
        case Mode::keepOpen:
        case Mode::hold: break;
        case Mode::flood:
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feedFlood(socket); });
            feedFlood(socket);
            break;
        }
    });
}

// Adds 64 KiB only while less than 256 KiB is queued, so a slow client cannot make memory grow
// without end.
void ScriptedHttpServer::feedFlood(QTcpSocket *socket)
{
    static const QByteArray filler(64 * 1024, 'x');
    if (socket->bytesToWrite() < 4 * filler.size())
        socket->write(filler);
}

} // namespace wenu::test
