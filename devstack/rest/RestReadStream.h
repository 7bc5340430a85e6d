#pragma once

#include "devstack/core/DatabasePool.h"

#include <QByteArray>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

namespace wenu::devstack {

// One read's answer as the rows come from the database. A small answer goes
// out whole, as any other; one that outgrows the first chunk goes out with
// chunked transfer from then on, its Content-Range as a trailer. The body is
// the bytes the database sent, never decoded. For HEAD only the status and
// headers go out, once the rows are counted. Deletes itself when done.
class RestReadStream : public QObject
{
    Q_OBJECT
public:
    // singular: the single-object form, buffered to tell one row from several.
    // headOnly: a HEAD request's answer, without the body.
    RestReadStream(QHttpServerResponder &&responder, bool singular, qint64 offset, bool anonymous, bool headOnly,
                   QObject *parent = nullptr);

    void start(DatabasePool &pool, QList<DatabaseStatement> statements);

private:
    void onRow(const DatabaseRow &row);
    void onDone(const std::optional<DatabaseError> &error);
    void finishAnswer(const std::optional<DatabaseError> &error);
    QHttpServerResponse answer(const std::optional<DatabaseError> &error);
    void reply(const QHttpServerResponse &response);
    QByteArray contentRange() const;
    void writeChunk();

    QHttpServerResponder m_responder;
    QPointer<QTcpSocket> m_socket;
    bool m_singular;
    qint64 m_offset;
    bool m_anonymous;
    bool m_headOnly;
    qint64 m_count = 0;
    QByteArray m_buffer;
    // The body's length, for a HEAD answer that keeps none of it.
    qint64 m_bodyBytes = 0;
    bool m_streaming = false;
};

} // namespace wenu::devstack
