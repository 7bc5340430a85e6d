#pragma once

#include "base/Clock.h"
#include "devstack/core/ServerLimits.h"

#include <QAbstractHttpServer>
#include <QPointer>
#include <QTcpServer>

#include <list>
#include <memory>

class QHostAddress;
class QTcpSocket;

namespace wenu::devstack {

// The listening socket of the stand-in. It watches every connection before
// the HTTP server reads it: a head or body beyond its limit gets 413, a head
// or request that takes too long gets 408, a connection idle too long is
// closed, and at the connection cap the oldest idle connection (else the
// oldest one still sending its head) makes room. Websocket connections are
// only counted; their frames are bounded by the realtime service.
class ConnectionGate : public QTcpServer
{
    Q_OBJECT
public:
    explicit ConnectionGate(const ServerLimits &limits, QObject *parent = nullptr);
    ~ConnectionGate() override;

    qsizetype connectionCount() const;
    // Hands the accepted connections to server (which listens through this).
    void bindTo(QAbstractHttpServer &server);
    // Hands over the connection a websocket was upgraded from, found by its
    // peer: the gate stops touching it but counts it until release(key).
    // Nothing when there is none.
    struct HandOver
    {
        QTcpSocket *socket = nullptr;
        quintptr key = 0;
    };
    HandOver takeUpgraded(const QHostAddress &peer, quint16 peerPort);
    void release(quintptr key);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Watch;
    void onReadyRead(Watch &watch);
    // Answers and closes without the HTTP server seeing the request.
    void refuse(Watch &watch, int status, const QByteArray &reason, const QByteArray &message);
    void forget(QTcpSocket *socket);
    bool makeRoom();
    void sweep();

    const ServerLimits &m_limits;
    QPointer<QAbstractHttpServer> m_server;
    std::list<std::unique_ptr<Watch>> m_watches; // oldest first
    Clock::TimerPtr m_sweeper;
};

} // namespace wenu::devstack
