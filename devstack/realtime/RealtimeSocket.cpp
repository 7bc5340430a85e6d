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

bool RealtimeSocket::makeRoom(qint64 bytes)
{
    if (m_overflowed || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    if (m_socket->bytesToWrite() + bytes <= m_bufferBytes)
        return true;
    // A subscriber that does not read is cut off rather than buffered for without end.
    m_overflowed = true;
    Q_EMIT overflowed(m_socket->bytesToWrite());
    m_socket->abort();
    return false;
}

void RealtimeSocket::sendText(const QString &frame)
{
    if (makeRoom(frame.size()))
        m_socket->sendTextMessage(frame);
}

void RealtimeSocket::sendBinary(const QByteArray &frame)
{
    if (makeRoom(frame.size()))
        m_socket->sendBinaryMessage(frame);
}

void RealtimeSocket::drop()
{
    m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    QTimer::singleShot(1000, m_socket.get(), &QWebSocket::abort);
}

} // namespace wenu::devstack
