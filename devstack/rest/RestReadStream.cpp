#include "devstack/rest/RestReadStream.h"

#include "devstack/core/DevContext.h"
#include "devstack/core/HeadAnswer.h"
#include "devstack/rest/RestError.h"

#include <QHttpServerResponse>

namespace wenu::devstack {

namespace {

// Small answers keep their length and headers; the first byte of a large one
// leaves once this much has come.
constexpr qsizetype firstChunkBytes = 64 * 1024;
constexpr qsizetype chunkBytes = 256 * 1024;

// What json_agg puts between rows, so a streamed body is the aggregate's bytes.
const QByteArray rowSeparator = QByteArrayLiteral(", \n ");

} // namespace

RestReadStream::RestReadStream(QHttpServerResponder &&responder, bool singular, qint64 offset, bool anonymous,
                               bool headOnly, QObject *parent)
    : QObject(parent)
    , m_responder(std::move(responder))
    , m_socket(m_responder.socket())
    , m_singular(singular)
    , m_offset(offset)
    , m_anonymous(anonymous)
    , m_headOnly(headOnly)
{ }

void RestReadStream::start(DatabasePool &pool, QList<DatabaseStatement> statements)
{
    QPointer<RestReadStream> self(this);
    pool.run(std::move(statements),
             DatabasePool::Handlers{
                 [self](const DatabaseRow &row) {
                     if (self)
                         self->onRow(row);
                 },
                 [self](const std::optional<DatabaseError> &error) {
                     if (self)
                         self->onDone(error);
                 },
             });
}

void RestReadStream::onRow(const DatabaseRow &row)
{
    ++m_count;
    if (!m_socket)
        return; // the client left; the rest of the rows go unread
    const QByteArrayView json = row.value(0);
    if (m_headOnly) {
        // "[" or the separator before each row; a single object is its row alone.
        if (!m_singular || m_count == 1)
            m_bodyBytes += json.size() + (m_singular ? 0 : m_count == 1 ? 1 : rowSeparator.size());
        return;
    }
    if (m_singular) {
        if (m_count == 1)
            m_buffer = json.toByteArray();
        return;
    }
    m_buffer.append(m_count == 1 ? QByteArrayView("[") : QByteArrayView(rowSeparator)).append(json);
    if (m_buffer.size() >= (m_streaming ? chunkBytes : firstChunkBytes)) {
        if (!m_streaming) {
            m_streaming = true;
            m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
                            "Transfer-Encoding: chunked\r\nTrailer: Content-Range\r\n\r\n");
        }
        writeChunk();
    }
}

void RestReadStream::writeChunk()
{
    if (m_buffer.isEmpty())
        return;
    m_socket->write(QByteArray::number(m_buffer.size(), 16) + "\r\n");
    m_socket->write(m_buffer);
    m_socket->write("\r\n");
    m_buffer.clear();
}

QByteArray RestReadStream::contentRange() const
{
    if (m_count == 0)
        return QByteArrayLiteral("*/*");
    return QByteArray::number(m_offset) + '-' + QByteArray::number(m_offset + m_count - 1) + "/*";
}

void RestReadStream::onDone(const std::optional<DatabaseError> &error)
{
    finishAnswer(error);
    // Nothing of the pool's touches the stream after this call. A deferred
    // deletion would post an event, and so wake the event loop once more for
    // every request.
    delete this;
}

void RestReadStream::finishAnswer(const std::optional<DatabaseError> &error)
{
    if (!m_socket)
        return;
    if (m_streaming) {
        if (error) {
            // The status has gone out: a cut-off body is the only way left to say it failed.
            m_socket->abort();
            return;
        }
        m_buffer.append(']');
        writeChunk();
        m_socket->write("0\r\nContent-Range: " + contentRange() + "\r\n\r\n");
        m_socket->flush();
        return;
    }
    reply(answer(error));
}

QHttpServerResponse RestReadStream::answer(const std::optional<DatabaseError> &error)
{
    if (error && error->sqlState == QLatin1String(DevContext::sessionEndedState))
        return DevContext::sessionEndedResponse();
    if (error)
        return RestError::fromDatabase(*error, m_anonymous).toResponse();
    if (m_singular && m_count != 1)
        return RestError::singleObject(m_count).toResponse();
    if (!m_singular)
        m_buffer.append(m_count == 0 ? QByteArrayView("[]") : QByteArrayView("]"));
    QHttpServerResponse response(m_singular ? QByteArrayLiteral("application/vnd.pgrst.object+json; charset=utf-8")
                                            : QByteArrayLiteral("application/json; charset=utf-8"),
                                 m_buffer);
    response.setHeader("Content-Range", contentRange());
    return response;
}

void RestReadStream::reply(const QHttpServerResponse &response)
{
    if (m_headOnly) {
        const bool rows = response.statusCode() == QHttpServerResponse::StatusCode::Ok;
        const qint64 listEnd = m_count == 0 ? 2 : 1; // "[]", or the closing "]"
        writeHeadAnswer(response, rows ? m_bodyBytes + (m_singular ? 0 : listEnd) : response.data().size(),
                        std::move(m_responder));
    } else {
        response.write(std::move(m_responder));
    }
    // Out now rather than on the event loop's next turn: the client waits for it.
    if (m_socket)
        m_socket->flush();
}

} // namespace wenu::devstack
