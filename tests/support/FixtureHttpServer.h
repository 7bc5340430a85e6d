#pragma once

#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

// Serves fixed answers by path on 127.0.0.1, one request per connection. A path
// without an answer is never answered (to provoke time-outs).
class FixtureHttpServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
    };

    FixtureHttpServer();
    void answer(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    QUrl url(const QString &path) const;
    int requestCount() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    int m_requests = 0;
};
