#pragma once

#include <QByteArray>
#include <QTcpSocket>

// A plain TCP connection to the stand-in, for requests no HTTP client sends
// and websocket clients that misbehave. Its waits block, bounded.
class RawConnection
{
public:
    explicit RawConnection(quint16 port);

    void send(const QByteArray &bytes);
    // Everything the server sent until it closed the connection (or the wait ran out).
    QByteArray readUntilClosed(int timeoutMs = 10000);
    // Waits until what arrived so far holds the text.
    bool waitFor(const QByteArray &text, int timeoutMs = 5000);
    // Upgrades to a realtime websocket with the API key (protocol 1.0.0).
    bool openWebsocket(const QString &apiKey);
    // On the websocket, joins a public topic and waits for the reply.
    bool join(const QString &topic);
    // Whether the server has closed its end, without waiting and without
    // running the event loop: what the kernel already holds tells.
    bool closedByServer();

    bool isOpen() { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};
