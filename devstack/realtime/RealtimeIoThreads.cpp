/*
 * Spreads websocket workers over one to four event-loop threads and passes main-thread requests
 * over to them. adopt() assigns each worker a lane in turn, records it in m_laneOf and queues the
 * move; sendToAll() uses that record to split a fan-out into one hand-over per lane, while send(),
 * drop() and retire() address the worker itself. The lane table is not locked, so these methods
 * belong on one thread, and a worker must not be passed in again after retire().
 */
#include "devstack/realtime/RealtimeIoThreads.h"

#include "devstack/realtime/RealtimeSocket.h"

#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>

namespace wenu::devstack {

namespace {

// Enough to write a large fan-out side by side, few enough to leave the
// machine's other cores to the main thread and the database.
int laneCount()
{
    // Half the cores, kept within 1 to 4: one core gives 0 and is raised to 1, six give 3, sixteen
    // give 8 and are cut to 4.
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

// The caller must already be on the socket's thread. Only one of frame and text is used, so text
// may be empty for a binary frame.
void sendOnItsThread(RealtimeSocket *socket, const QByteArray &frame, const QString &text, bool binary)
{
    binary ? socket->sendBinary(frame) : socket->sendText(text);
}

} // namespace

RealtimeIoThreads::RealtimeIoThreads(QObject *parent)
    : QObject(parent)
{
    for (int i = 0; i < laneCount(); ++i) {
        auto lane = std::make_unique<Lane>();
        lane->thread.setObjectName(QStringLiteral("realtime-io"));
        lane->dispatcher = new QObject;
        lane->dispatcher->moveToThread(&lane->thread);
        connect(&lane->thread, &QThread::finished, lane->dispatcher, &QObject::deleteLater);
        lane->thread.start();
        // Lanes are held by pointer, so their threads keep their addresses as the vector grows.
        m_lanes.push_back(std::move(lane));
    }
}

RealtimeIoThreads::~RealtimeIoThreads()
{
    // Workers retired by now are deleted as the threads finish.
    for (const auto &lane : m_lanes)
        lane->thread.quit();
    // Waiting starts only after every lane was told to quit, so they wind down at the same time.
    for (const auto &lane : m_lanes)
        lane->thread.wait();
}

RealtimeSocket *RealtimeIoThreads::adopt(std::unique_ptr<QWebSocket> socket, QTcpSocket *connection, qint64 bufferBytes)
{
    QWebSocket *raw = socket.get();
    auto *worker = new RealtimeSocket(std::move(socket), bufferBytes);
    const qsizetype lane = m_nextLane;
    // Round robin: with three lanes, workers get 0, 1, 2, then 0 again. Retiring one does not
    // rebalance the rest.
    m_nextLane = (m_nextLane + 1) % qsizetype(m_lanes.size());
    // Recorded before the move happens, so a fan-out in between already finds the lane.
    m_laneOf.insert(worker, lane);
    QThread *thread = &m_lanes[std::size_t(lane)]->thread;
    QMetaObject::invokeMethod(
        this,
        [thread, worker = QPointer<RealtimeSocket>(worker), raw, connection = QPointer<QTcpSocket>(connection)] {
            // A worker retired in the meantime took its websocket with it, which leaves raw
            // dangling.
            if (!worker)
                return;
            raw->moveToThread(thread);
            if (connection) {
                // Qt cannot move a child apart from its parent, so the connection is detached
                // first and attached again once both have arrived.
                connection->setParent(nullptr);
                connection->moveToThread(thread);
            }
            worker->moveToThread(thread);
            // The connection goes with its websocket, on their thread.
            QMetaObject::invokeMethod(worker, [raw, connection] {
                if (connection)
                    connection->setParent(raw);
            });
        },
        Qt::QueuedConnection);
    return worker;
}

void RealtimeIoThreads::retire(RealtimeSocket *socket)
{
    // The entry goes at once, as a later worker could be allocated at the same address.
    m_laneOf.remove(socket);
    socket->deleteLater();
}

void RealtimeIoThreads::send(RealtimeSocket *socket, const QByteArray &frame, bool binary)
{
    QMetaObject::invokeMethod(socket, [socket, frame, binary] {
        sendOnItsThread(socket, frame, binary ? QString() : QString::fromUtf8(frame), binary);
    });
}

void RealtimeIoThreads::sendToAll(const QList<RealtimeSocket *> &sockets, const QByteArray &frame, bool binary)
{
    // One list per lane: ten workers adopted in a row over four lanes give shares of 3, 3, 2 and
    // 2. Lanes without a share are not woken.
    std::vector<QList<RealtimeSocket *>> shares(m_lanes.size());
    for (RealtimeSocket *socket : sockets)
        shares[std::size_t(m_laneOf.value(socket))].append(socket);
    for (std::size_t lane = 0; lane < shares.size(); ++lane) {
        if (shares[lane].isEmpty())
            continue;
        // Sockets retire through posted deletions, which come after this hand-over.
        QMetaObject::invokeMethod(m_lanes[lane]->dispatcher, [sockets = shares[lane], frame, binary] {
            const QString text = binary ? QString() : QString::fromUtf8(frame);
            for (RealtimeSocket *socket : sockets) {
                // One adopted a moment ago may still be on its way here.
                if (socket->thread() != QThread::currentThread())
                    QMetaObject::invokeMethod(
                        socket, [socket, frame, text, binary] { sendOnItsThread(socket, frame, text, binary); });
                else
                    sendOnItsThread(socket, frame, text, binary);
            }
        });
    }
}

void RealtimeIoThreads::drop(RealtimeSocket *socket)
{
    QMetaObject::invokeMethod(socket, [socket] { socket->drop(); });
}

} // namespace wenu::devstack
