#include "devstack/realtime/RealtimeIoThread.h"

#include "devstack/realtime/RealtimeSocket.h"

#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>

namespace wenu::devstack {

RealtimeIoThread::RealtimeIoThread(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("realtime-io"));
    m_thread.start();
}

RealtimeIoThread::~RealtimeIoThread()
{
    // Workers retired by now are deleted as the thread finishes.
    m_thread.quit();
    m_thread.wait();
}

RealtimeSocket *RealtimeIoThread::adopt(std::unique_ptr<QWebSocket> socket, QTcpSocket *connection, qint64 bufferBytes)
{
    QWebSocket *raw = socket.get();
    auto *worker = new RealtimeSocket(std::move(socket), bufferBytes);
    QMetaObject::invokeMethod(
        this,
        [this, worker = QPointer<RealtimeSocket>(worker), raw, connection = QPointer<QTcpSocket>(connection)] {
            if (!worker)
                return;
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
    sendToAll({socket}, frame, binary);
}

void RealtimeIoThread::sendToAll(const QList<RealtimeSocket *> &sockets, const QByteArray &frame, bool binary)
{
    // A text frame is decoded once for all of them.
    const QString text = binary ? QString() : QString::fromUtf8(frame);
    for (RealtimeSocket *socket : sockets) {
        if (binary)
            QMetaObject::invokeMethod(socket, [socket, frame] { socket->sendBinary(frame); });
        else
            QMetaObject::invokeMethod(socket, [socket, text] { socket->sendText(text); });
    }
}

void RealtimeIoThread::drop(RealtimeSocket *socket)
{
    QMetaObject::invokeMethod(socket, [socket] { socket->drop(); });
}

} // namespace wenu::devstack
