#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QWebSocket;

namespace wenu::devstack {

// A client's websocket on the realtime I/O thread: frames in and out, the
// close handshake, and the cut-off of a subscriber that does not read. Its
// signals reach the connection on the main thread; the rest is called on its
// own thread.
class RealtimeSocket : public QObject
{
    Q_OBJECT
public:
    // bufferBytes: unsent bytes of earlier frames beyond which the subscriber is cut off.
    RealtimeSocket(std::unique_ptr<QWebSocket> socket, qint64 bufferBytes);
    ~RealtimeSocket() override;

    // On the socket's thread only.
    void sendText(const QString &frame);
    void sendBinary(const QByteArray &frame);
    // Closes as the server going away; a peer that never answers is cut off.
    void drop();

Q_SIGNALS:
    void textReceived(const QByteArray &frame);
    void binaryReceived(const QByteArray &frame);
    void overflowed(qint64 unsentBytes);
    void closed();

private:
    // False, after cutting the subscriber off, when it holds too much unsent.
    bool makeRoom();

    std::unique_ptr<QWebSocket> m_socket;
    qint64 m_bufferBytes;
    bool m_overflowed = false;
};

} // namespace wenu::devstack
