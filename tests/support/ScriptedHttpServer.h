#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <chrono>
#include <functional>

// The one local HTTP server of the tests, on 127.0.0.1. Every request (its
// head and its body read whole) is recorded, then answered as the test
// scripted it: by a handler of its own, which gets the socket and may answer
// at once, later, in pieces or never; by a fixed answer for its path; or by
// the mode every other request gets. Until told otherwise it answers nothing
// (to provoke time-outs). Sockets live as long as the server.
class ScriptedHttpServer : public QObject
{
public:
    using Handler = std::function<void(QTcpSocket *socket, const QByteArray &request)>;

    enum class Mode {
        answerAndClose, // send the bytes, then close
        keepOpen, // send the bytes, then stay silent with the connection open
        flood, // send the bytes, then filler for as long as the client reads
        hold, // answer nothing until answerHeld()
    };

    ScriptedHttpServer();
    explicit ScriptedHttpServer(Handler handler);

    // The server's address, with path appended.
    QUrl url(const QString &path = {}) const;
    const QList<QByteArray> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until n requests have come in, within a generous bound.
    [[nodiscard]] bool waitForRequests(int n, std::chrono::milliseconds bound = std::chrono::seconds(60)) const;

    // A whole answer: the status, a JSON content type and the Content-Length.
    static QByteArray answer(int status, const QByteArray &body, const QByteArray &extraHeaders = {});

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // How every request without a handler or a path answer is met from now on.
    void respond(Mode mode, const QByteArray &bytes);
    // answer(status, body) then close, for every request of this path.
    void answerPath(const QString &path, int status, const QByteArray &body);
    // Answers the index-th request held so far and closes its connection.
    void answerHeld(int index, const QByteArray &bytes);

private:
    void read(QTcpSocket *socket);
    void serve(QTcpSocket *socket, const QByteArray &request);
    void feedFlood(QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
    QMap<QString, QByteArray> m_paths;
    Mode m_mode = Mode::hold;
    QByteArray m_bytes;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
};
