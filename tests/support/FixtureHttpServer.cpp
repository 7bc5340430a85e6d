/*
 * Listens on a free loopback port, waits on each connection until a whole request head is there,
 * then looks up its path and writes the fixed response before closing. It all runs on Qt's event
 * loop, so a test must keep that loop turning while it waits.
 */
#include "support/FixtureHttpServer.h"

#include <QTcpSocket>

FixtureHttpServer::FixtureHttpServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QUrl FixtureHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FixtureHttpServer::serve(QTcpSocket *socket)
{
    // Peeking leaves an incomplete head in the socket, so the next readyRead sees it again from
    // its start and a request is counted once.
    const QByteArray head = socket->peek(64 * 1024);
    if (!head.contains("\r\n\r\n"))
        return;
    socket->readAll();
    ++m_requests;
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    const auto found = m_answers.constFind(path);
    if (found == m_answers.cend())
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(found->status) + " Fixture\r\n"
        + "Content-Type: application/xml\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(found->body.size()) + "\r\n\r\n" + found->body;
    socket->write(response);
    socket->disconnectFromHost();
}
