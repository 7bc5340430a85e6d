#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// Relays HTTP/1.1 connections on 127.0.0.1 to an upstream server, and on
// request loses answers the way a dropped connection does: the request
// reaches the server, which handles it (and commits what it writes), but the
// connection closes before any byte of the answer reaches the client. Or it
// holds answers back, as a stalled network does, until told to let them go.
class DroppingProxy : public QObject
{
public:
    explicit DroppingProxy(const QUrl &upstream);
    ~DroppingProxy() override;

    // upstream's address with this proxy's host and port.
    QUrl url() const;

    // The answers to the next `times` requests whose request line starts with
    // prefix (e.g. "POST /rest/v1/notes") are lost.
    void dropAnswersTo(const QByteArray &prefix, int times = 1);
    // The answers to the next `times` such requests are held back until
    // releaseHeldAnswers().
    void holdAnswersTo(const QByteArray &prefix, int times = 1);
    void releaseHeldAnswers();
    // Whether some of an answer held back has come from upstream.
    bool holdsAnswerBytes() const;
    // Request lines the proxy passed on, in order.
    const QList<QByteArray> &requestLines() const { return m_requestLines; }
    int droppedAnswers() const { return m_dropped; }

private:
    struct Relay;

    void accept();
    void forwardRequests(Relay &relay);
    void forwardAnswer(Relay &relay);
    void close(Relay *relay);

    QUrl m_upstream;
    QTcpServer m_server;
    QList<Relay *> m_relays;
    // The next `left` requests whose request line starts with prefix.
    struct NextRequests
    {
        QByteArray prefix;
        int left = 0;
        // Whether line is one of them, counted off if so.
        bool take(const QByteArray &line);
    };
    NextRequests m_toDrop;
    NextRequests m_toHold;
    int m_dropped = 0;
    QList<QByteArray> m_requestLines;
};
