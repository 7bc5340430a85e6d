#include "RawConnection.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/socket.h>

namespace {

// A websocket text frame as a client must send it: masked (with a zero mask).
QByteArray clientTextFrame(const QByteArray &payload)
{
    QByteArray frame("\x81", 1);
    // Up to 125 the length fits in the second byte. Above that 126 stands there and two bytes
    // follow, high byte first: 300 gives 254, 1, 44. This form reaches 65535 bytes.
    if (payload.size() < 126) {
        frame.append(char(0x80 | payload.size()));
    } else {
        frame.append(char(0x80 | 126));
        frame.append(char((payload.size() >> 8) & 0xff));
        frame.append(char(payload.size() & 0xff));
    }
    // The payload is combined with the mask by XOR, so a zero mask leaves it as it is.
    frame.append(QByteArray(4, '\0'));
    return frame + payload;
}

} // namespace

RawConnection::RawConnection(quint16 port)
{
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    EXPECT_TRUE(m_socket.waitForConnected(5000));
}

void RawConnection::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(5000);
}

QByteArray RawConnection::readUntilClosed(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The socket notices data and the close only while it is waited on, so it waits in slices of
    // 50 ms and looks at the state after each.
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
        m_socket.waitForReadyRead(50);
    m_received += m_socket.readAll();
    return m_received;
}

bool RawConnection::waitFor(const QByteArray &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_received.contains(text) && !deadline.hasExpired()) {
        m_socket.waitForReadyRead(50);
        m_received += m_socket.readAll();
    }
    return m_received.contains(text);
}

bool RawConnection::openWebsocket(const QString &apiKey)
{
    send("GET /realtime/v1/websocket?apikey=" + apiKey.toLatin1()
         + "&vsn=1.0.0 HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // The status is looked for at the start of all that was received, so this must be the
    // connection's first request.
    return waitFor("\r\n\r\n") && m_received.startsWith("HTTP/1.1 101");
}

bool RawConnection::join(const QString &topic)
{
    const QJsonObject config{{"broadcast", QJsonObject{{"self", false}, {"ack", false}}}, {"private", false}};
    send(clientTextFrame(QJsonDocument(QJsonObject{{"topic", topic},
                                                   {"event", "phx_join"},
                                                   {"payload", QJsonObject{{"config", config}}},
                                                   {"ref", "1"}})
                             .toJson(QJsonDocument::Compact)));
    // A refusal is a phx_reply too, and the text of an earlier one still matches, so this tells
    // only that the first join was answered.
    return waitFor("phx_reply");
}

bool RawConnection::closedByServer()
{
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return true;
    // Past what Qt has read, straight from the socket: the server's last frames, then its end.
    char buffer[4096];
    while (true) {
        // Reads and discards, so nothing can be read from the connection afterwards. A result of 0
        // is the server's end; EAGAIN means that it is open with nothing waiting; any other error
        // counts as closed.
        const ssize_t read = ::recv(int(m_socket.socketDescriptor()), buffer, sizeof buffer, MSG_DONTWAIT);
        if (read > 0)
            continue;
        return read == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}
