#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QThread>

#include <memory>

class QTcpSocket;
class QWebSocket;

namespace wenu::devstack {

class RealtimeSocket;

// The thread the realtime websockets live on, so that framing and writing a
// broadcast to a thousand subscribers does not hold up REST requests on the
// main thread. Called from the main thread; a fan-out is handed over in one
// piece, anything else is posted to its socket, so it runs wherever the
// socket lives and ends with it.
class RealtimeIoThread : public QObject
{
    Q_OBJECT
public:
    explicit RealtimeIoThread(QObject *parent = nullptr);
    ~RealtimeIoThread() override;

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
    QThread m_thread;
    QObject *m_dispatcher; // lives on the thread: receives the fan-outs
};

} // namespace wenu::devstack
