/*
 * Runs one event-loop thread for websocket workers and passes main-thread requests over to it.
 * adopt() builds a worker where it is called and queues its move; send(), drop() and retire() then
 * go to the worker's own event loop, while sendToAll() goes to a dispatcher object living on the
 * thread. The lambdas hold raw worker pointers and rely on the order of posted events, so a worker
 * must not be passed in again after retire().
 */
#include "devstack/realtime/RealtimeIoThread.h"

#include "devstack/realtime/RealtimeSocket.h"

#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>

namespace wenu::devstack {

RealtimeIoThread::RealtimeIoThread(QObject *parent)
    : QObject(parent)
    , m_dispatcher(new QObject)
{
    m_thread.setObjectName(QStringLiteral("realtime-io"));
    // It has no parent because Qt refuses to move an object that has one; the finished signal
    // deletes it instead.
    m_dispatcher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_dispatcher, &QObject::deleteLater);
    m_thread.start();
}

RealtimeIoThread::~RealtimeIoThread()
{
    // Workers retired by now are deleted as the thread finishes.
    m_thread.quit();
    // Destroying a QThread that still runs aborts the program, so this blocks until the loop has
    // ended.
    m_thread.wait();
}

RealtimeSocket *RealtimeIoThread::adopt(std::unique_ptr<QWebSocket> socket, QTcpSocket *connection, qint64 bufferBytes)
{
    QWebSocket *raw = socket.get();
    auto *worker = new RealtimeSocket(std::move(socket), bufferBytes);
    QMetaObject::invokeMethod(
        this,
        [this, worker = QPointer<RealtimeSocket>(worker), raw, connection = QPointer<QTcpSocket>(connection)] {
            // A worker retired before this turn has already destroyed its websocket, so raw may
            // only be used after this check.
            if (!worker)
                return;
            // The websocket is not a child of the worker and has to be moved by itself. The worker
            // goes last, so that no call posted to it runs on the new thread while its websocket
            // is still on the old one.
            raw->moveToThread(&m_thread);
            if (connection) {
                connection->setParent(nullptr);
                connection->moveToThread(&m_thread);
            }
            worker->moveToThread(&m_thread);
            // The connection goes with its websocket, on their thread.
            QMetaObject::invokeMethod(worker, [raw, connection] {
                if (connection)
                    connection->setParent(raw);
            });
        },
        Qt::QueuedConnection);
    return worker;
}

void RealtimeIoThread::retire(RealtimeSocket *socket)
{
    socket->deleteLater();
}

void RealtimeIoThread::send(RealtimeSocket *socket, const QByteArray &frame, bool binary)
{
    // Runs directly while the worker is still on the calling thread, otherwise from its event
    // loop; Qt discards the call if the worker is deleted first.
    QMetaObject::invokeMethod(socket, [socket, frame, binary] {
        binary ? socket->sendBinary(frame) : socket->sendText(QString::fromUtf8(frame));
    });
}

void RealtimeIoThread::sendToAll(const QList<RealtimeSocket *> &sockets, const QByteArray &frame, bool binary)
{
    // Sockets retire through posted deletions, which come after this hand-over.
    QMetaObject::invokeMethod(m_dispatcher, [sockets, frame, binary] {
        // Decoded once for the whole fan-out, since sockets can share one QString.
        const QString text = binary ? QString() : QString::fromUtf8(frame);
        for (RealtimeSocket *socket : sockets) {
            // One adopted a moment ago may still be on its way here.
            if (socket->thread() != QThread::currentThread())
                QMetaObject::invokeMethod(socket, [socket, frame, text, binary] {
                    binary ? socket->sendBinary(frame) : socket->sendText(text);
                });
            else if (binary)
                socket->sendBinary(frame);
            else
                socket->sendText(text);
        }
    });
}

void RealtimeIoThread::drop(RealtimeSocket *socket)
{
    QMetaObject::invokeMethod(socket, [socket] { socket->drop(); });
}

} // namespace wenu::devstack
