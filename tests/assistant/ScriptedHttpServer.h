#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace wenu::test {

// A local HTTP server that answers every request with what a test scripts:
// any bytes, a body that floods, or a body that never ends. It is the hostile
// server the assistant clients must survive.
class ScriptedHttpServer : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        answerAndClose, // send `answer`, then close
        keepOpen, // send `answer`, then stay silent with the connection open
        flood, // send `answer`, then filler bytes while the client reads
        hold, // answer nothing until answerHeld()
    };

    ScriptedHttpServer();

    QString baseUrl() const;
    void respond(Mode mode, const QByteArray &answer);
    // A complete answer with the status, a JSON content type and a Content-Length.
    void respondWith(int status, const QByteArray &body);
    static QByteArray httpAnswer(int status, const QByteArray &body, const QByteArray &extraHeaders = {});
    // Answers the index-th request held so far and closes its connection.
    void answerHeld(int index, const QByteArray &answer);

    // Raw bytes of every request received so far.
    QList<QByteArray> requests;

private:
    void serve(QTcpSocket *socket);
    void feedFlood(QTcpSocket *socket);

    QTcpServer m_server;
    Mode m_mode = Mode::answerAndClose;
    QByteArray m_answer;
    QList<QPointer<QTcpSocket>> m_held;
};

} // namespace wenu::test
