#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace wenu::devstack {

// Follows the requests on one connection byte by byte, enough to bound them:
// where a head ends, how long its body is (Content-Length or chunked), and
// whether the connection turns into a websocket. It keeps at most one head's
// worth of bytes, whatever a client sends.
class HttpRequestFraming
{
public:
    enum class Verdict { fine, headTooLarge, bodyTooLarge, malformed, upgraded };

    HttpRequestFraming(qsizetype maxHeadBytes, qint64 maxBodyBytes);

    // Takes the next bytes of the stream; the first thing that went wrong, or
    // `upgraded` once a websocket upgrade request has been read whole (the
    // bytes after it are no longer HTTP).
    Verdict feed(QByteArrayView bytes);
    // True from a request's first byte to its body's last.
    bool inRequest() const { return m_state != State::idle; }
    // True while the head is still arriving.
    bool inHead() const { return m_state == State::head; }

private:
    enum class State { idle, head, body, chunkSize, chunkData, chunkDataEnd, trailer };

    Verdict endOfHead();
    Verdict takeChunkSizeLine();

    qsizetype m_maxHeadBytes;
    qint64 m_maxBodyBytes;
    State m_state = State::idle;
    QByteArray m_line; // the head so far, or the current chunk-size / trailer line
    qint64 m_remaining = 0; // body or chunk bytes still to come
    qint64 m_bodyBytes = 0; // body bytes so far (chunked)
};

} // namespace wenu::devstack
