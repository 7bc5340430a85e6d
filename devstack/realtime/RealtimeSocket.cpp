#include "devstack/realtime/RealtimeSocket.h"

#include <QTimer>
#include <QWebSocket>

namespace wenu::devstack {

RealtimeSocket::RealtimeSocket(std::unique_ptr<QWebSocket> socket, qint64 bufferBytes)
    : m_socket(std::move(socket))
    , m_bufferBytes(bufferBytes)
{
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this,
            [this](const QString &text) { Q_EMIT textReceived(text.toUtf8()); });
    connect(m_socket.get(), &QWebSocket::binaryMessageReceived, this, &RealtimeSocket::binaryReceived);
    connect(m_socket.get(), &QWebSocket::disconnected, this, &RealtimeSocket::closed);
}

RealtimeSocket::~RealtimeSocket()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

bool RealtimeSocket::makeRoom()
{
    if (m_overflowed || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // Only what is left of earlier frames counts: a frame however large (the
    // payload limit bounds it) leaves for a subscriber that reads, while one
    // that does not read holds on to more and more.
    if (m_socket->bytesToWrite() <= m_bufferBytes || (m_socket->flush(), m_socket->bytesToWrite() <= m_bufferBytes))
        return true;
    // A subscriber that does not read is cut off rather than buffered for without end.
    m_overflowed = true;
    Q_EMIT overflowed(m_socket->bytesToWrite());
    m_socket->abort();
    return false;
}

void RealtimeSocket::sendText(const QString &frame)
{
    if (!makeRoom())
        return;
    m_socket->sendTextMessage(frame);
    // Written now rather than on the loop's next turn: a fan-out then reaches
    // each subscriber as it is handed over, without waking for every socket.
    m_socket->flush();
}

void RealtimeSocket::sendBinary(const QByteArray &frame)
{
    if (!makeRoom())
        return;
    m_socket->sendBinaryMessage(frame);
    m_socket->flush();
}

void RealtimeSocket::drop()
{
    m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    QTimer::singleShot(1000, m_socket.get(), &QWebSocket::abort);
}

} // namespace wenu::devstack
