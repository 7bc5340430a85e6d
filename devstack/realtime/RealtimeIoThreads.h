#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QThread>

#include <memory>
#include <vector>

class QTcpSocket;
class QWebSocket;

namespace wenu::devstack {

class RealtimeSocket;

// The threads the realtime websockets live on, so that framing and writing a
// broadcast to a thousand subscribers does not hold up REST requests on the
// main thread; the subscribers are spread over a few, which write their
// shares of a fan-out side by side. Called from the main thread; a fan-out is
// handed to each thread in one piece, anything else is posted to its socket,
// so it runs wherever the socket lives and ends with it.
class RealtimeIoThreads : public QObject
{
    Q_OBJECT
public:
    explicit RealtimeIoThreads(QObject *parent = nullptr);
    ~RealtimeIoThreads() override;

    // Wraps the socket at once, so no frame goes unheard, and moves it (with
    // the connection under it) over on the next turn of the main loop: the
    // websocket server may still have a call queued for that connection here.
    // The worker is valid until retire().
    RealtimeSocket *adopt(std::unique_ptr<QWebSocket> socket, QTcpSocket *connection, qint64 bufferBytes);
    // Deletes the worker (and closes its socket) on its thread.
    void retire(RealtimeSocket *socket);

    void send(RealtimeSocket *socket, const QByteArray &frame, bool binary);
    void sendToAll(const QList<RealtimeSocket *> &sockets, const QByteArray &frame, bool binary);
    void drop(RealtimeSocket *socket);

private:
    struct Lane
    {
        QThread thread;
        QObject *dispatcher = nullptr; // lives on the thread: receives the fan-outs
    };
    std::vector<std::unique_ptr<Lane>> m_lanes;
    QHash<RealtimeSocket *, qsizetype> m_laneOf;
    qsizetype m_nextLane = 0;
};

} // namespace wenu::devstack
