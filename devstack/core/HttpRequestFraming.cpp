/*
 * Runs a state machine over the stream in whatever pieces it arrives, with the position kept in
 * members between feed() calls. The head is gathered in m_line, endOfHead() picks the body's
 * framing from it, and body bytes are counted down in m_remaining without being stored. A chunked
 * body cycles through size line, data and closing line end until a zero chunk leads to the
 * trailer. A verdict other than fine leaves feed() at once, with the rest of the bytes unread.
 */
#include "devstack/core/HttpRequestFraming.h"

#include <QList>

namespace wenu::devstack {

namespace {

constexpr qsizetype maximumChunkLine = 4096;

QByteArray headerValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or with nothing before it, is no header and is skipped. The
        // first header of that name wins.
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

HttpRequestFraming::HttpRequestFraming(qsizetype maxHeadBytes, qint64 maxBodyBytes)
    : m_maxHeadBytes(maxHeadBytes)
    , m_maxBodyBytes(maxBodyBytes)
{ }

HttpRequestFraming::Verdict HttpRequestFraming::feed(QByteArrayView bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        switch (m_state) {
        case State::idle:
            // Blank lines between requests are allowed and ignored.
            if (bytes[at] == '\r' || bytes[at] == '\n') {
                ++at;
                break;
            }
            // The byte is not consumed here: it is the first of the head and is taken by the case
            // below.
            m_state = State::head;
            m_line.clear();
            [[fallthrough]];
        case State::head: {
            // A line at a time: the head is most of what a request sends.
            const qsizetype lineEnd = bytes.sliced(at).indexOf('\n');
            const qsizetype take = lineEnd < 0 ? bytes.size() - at : lineEnd + 1;
            m_line.append(bytes.sliced(at, take));
            at += take;
            // Tested before the end of the head, so a complete head that is too long is refused as
            // well.
            if (m_line.size() > m_maxHeadBytes)
                return Verdict::headTooLarge;
            // The ending is looked for in m_line rather than in the new bytes, so it is also found
            // when a piece boundary splits it.
            if (lineEnd >= 0 && (m_line.endsWith("\r\n\r\n") || m_line.endsWith("\n\n"))) {
                const Verdict verdict = endOfHead();
                if (verdict != Verdict::fine)
                    return verdict;
            }
            break;
        }
        case State::body:
        case State::chunkData: {
            // m_remaining is above zero in both states, because they are entered only with a
            // positive length, so each pass makes progress.
            const qint64 take = qMin<qint64>(m_remaining, bytes.size() - at);
            at += take;
            m_remaining -= take;
            if (m_remaining == 0)
                m_state = m_state == State::body ? State::idle : State::chunkDataEnd;
            break;
        }
        case State::chunkDataEnd:
        case State::chunkSize:
        case State::trailer: {
            const char c = bytes[at++];
            m_line.append(c);
            if (m_line.size() > maximumChunkLine)
                return Verdict::malformed;
            if (c != '\n')
                break;
            if (m_state == State::chunkDataEnd) {
                // Only a line end may follow the data. "3\r\nabcd\r\n" counts off "abc" and finds
                // "d" here, which is malformed.
                if (m_line.trimmed().size() != 0)
                    return Verdict::malformed;
                m_state = State::chunkSize;
                m_line.clear();
            } else if (m_state == State::trailer) {
                // A blank line closes the trailer and with it the request: "0\r\n\r\n" ends in
                // idle.
                if (m_line.trimmed().isEmpty())
                    m_state = State::idle;
                m_line.clear();
            } else if (const Verdict verdict = takeChunkSizeLine(); verdict != Verdict::fine) {
                return verdict;
            }
            break;
        }
        }
    }
    return Verdict::fine;
}

HttpRequestFraming::Verdict HttpRequestFraming::endOfHead()
{
    const QList<QByteArray> lines = m_line.split('\n');
    m_line.clear();
    if (headerValue(lines, "Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        m_state = State::idle;
        return Verdict::upgraded;
    }
    const QByteArray encoding = headerValue(lines, "Transfer-Encoding");
    // Transfer-Encoding decides before Content-Length is looked at. Any value but plain "chunked"
    // is refused, since the end of such a body could not be followed.
    if (!encoding.isEmpty()) {
        if (encoding.compare("chunked", Qt::CaseInsensitive) != 0)
            return Verdict::malformed;
        m_state = State::chunkSize;
        m_bodyBytes = 0;
        return Verdict::fine;
    }
    const QByteArray length = headerValue(lines, "Content-Length");
    bool ok = true;
    const qint64 bodyLength = length.isEmpty() ? 0 : length.toLongLong(&ok);
    if (!ok || bodyLength < 0)
        return Verdict::malformed;
    // Judged by the announced length, before any of the body has arrived.
    if (bodyLength > m_maxBodyBytes)
        return Verdict::bodyTooLarge;
    m_remaining = bodyLength;
    m_state = bodyLength > 0 ? State::body : State::idle;
    return Verdict::fine;
}

HttpRequestFraming::Verdict HttpRequestFraming::takeChunkSizeLine()
{
    // "1a;extension=x\r\n"
    const QByteArray size = m_line.trimmed().split(';').first().trimmed();
    m_line.clear();
    bool ok = false;
    const qint64 chunk = size.toLongLong(&ok, 16);
    // The digits are hexadecimal, so "1a" is 26 bytes. At most 15 of them keep a single chunk
    // below 2^60.
    if (!ok || chunk < 0 || size.size() > 15)
        return Verdict::malformed;
    // The limit holds for the sum of all chunks, not for each one.
    m_bodyBytes += chunk;
    if (m_bodyBytes > m_maxBodyBytes)
        return Verdict::bodyTooLarge;
    m_remaining = chunk;
    m_state = chunk == 0 ? State::trailer : State::chunkData;
    return Verdict::fine;
}

} // namespace wenu::devstack
