/*
 * Supervises a network reply through its signals: they read data into a body or a sink, count it
 * against the size limit and report progress. Progress renews the idle timer or calls the progress
 * callback, while the overall deadline is set once. Exceeding a bound records a verdict and aborts
 * the reply. The waiting side reads the verdict and takes the body after the reply ends, as
 * readAnswer does.
 */
#include "base/RequestWatchdog.h"

namespace wenu {

RequestWatchdog::RequestWatchdog(QNetworkReply *reply, const RequestLimits &limits, qsizetype spareCapacity,
                                 Clock &clock)
    : m_reply(reply)
    , m_limits(limits)
    , m_spare(spareCapacity)
    , m_clock(&clock)
{
    watch(reply);
    m_deadline = clock.singleShot(limits.deadline, reply, [this] { stop(Verdict::timedOut); });
}

// No clock is set here, so arm() depends on progressed being callable. It is first called during
// construction, through watch().
RequestWatchdog::RequestWatchdog(QNetworkReply *reply, qint64 maxBytes, qsizetype spareCapacity,
                                 std::function<void()> progressed)
    : m_reply(reply)
    , m_limits{.maxBytes = maxBytes}
    , m_spare(spareCapacity)
    , m_progressed(std::move(progressed))
{
    watch(reply);
}

void RequestWatchdog::watch(QNetworkReply *reply)
{
    // Without a bound the reply buffers whatever the server sends, however
    // much, before anyone reads it. Qt 6.4 drops a bound set before a request
    // with a body has started, so it is set again once the start has run, and
    // when the answer begins.
    reply->setReadBufferSize(readBufferBytes);
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(readBufferBytes); }, Qt::QueuedConnection);
    arm();
    m_connections << QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] {
        m_reply->setReadBufferSize(readBufferBytes);
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // Without a declared length, the limit is enforced by the progress signal and by the reads
        // themselves.
        if (!length.isValid())
            return;
        if (length.toLongLong() > m_limits.maxBytes)
            stop(Verdict::tooLarge);
        else if (!streams())
            m_body.reserve(length.toLongLong() + m_spare);
    });
    // Qt reports an unknown total as -1, so the larger value is then the received count; a known
    // total over the limit stops the transfer early.
    m_connections << QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                                      [this](qint64 received, qint64 total) { measure(std::max(received, total)); });
    m_connections << QObject::connect(reply, &QIODevice::readyRead, reply, [this] { take(); });
    m_connections << QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this] { arm(); });
}

// The slots and timer callbacks hold this, and the reply may live on, so all of them are detached
// here.
RequestWatchdog::~RequestWatchdog()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    if (m_idle)
        m_idle->cancel();
    if (m_deadline)
        m_deadline->cancel();
}

QByteArray RequestWatchdog::takeBody()
{
    // Picks up bytes still buffered when the reply finished. After a verdict, the body stays as it
    // was at the stop.
    if (m_verdict == Verdict::none)
        take();
    if (m_body.capacity() < m_body.size() + m_spare)
        m_body.reserve(m_body.size() + m_spare);
    return std::exchange(m_body, QByteArray());
}

void RequestWatchdog::arm()
{
    if (m_verdict != Verdict::none || !m_reply)
        return;
    if (m_progressed) {
        m_progressed();
        return;
    }
    // The previous timer must go first or it would still fire. With a 60-second time-out, progress
    // at second 50 moves the idle end to second 110.
    if (m_idle)
        m_idle->cancel();
    m_idle = m_clock->singleShot(m_limits.idleTimeout, m_reply, [this] { stop(Verdict::timedOut); });
}

void RequestWatchdog::measure(qint64 bytes)
{
    if (bytes > m_limits.maxBytes)
        stop(Verdict::tooLarge);
    else
        arm();
}

void RequestWatchdog::take()
{
    // A reply aborted elsewhere is closed: reading it would only warn.
    if (m_verdict != Verdict::none || !m_reply || !m_reply->isOpen())
        return;
    qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return;
    const bool streamed = streams();
    while (available > 0) {
        // With a limit of 100, 90 received and 30 available, 10 are read and the next round finds
        // no room and stops. An answer of exactly 100 leaves nothing available and passes.
        const qint64 room = m_limits.maxBytes - m_received;
        if (room <= 0) {
            stop(Verdict::tooLarge);
            return;
        }
        const qint64 wanted = std::min(available, room);
        qint64 read = 0;
        if (streamed) {
            m_piece.resize(qsizetype(std::min(wanted, readBufferBytes)));
            read = m_reply->read(m_piece.data(), m_piece.size());
            // The sink must not destroy this object, because its counters are used after the call.
            if (read > 0)
                m_sink(QByteArrayView(m_piece.constData(), qsizetype(read)));
        } else {
            const qsizetype start = m_body.size();
            m_body.resize(start + wanted);
            read = m_reply->read(m_body.data() + start, wanted);
            // Trims the body to what was really read; an error result of -1 adds nothing.
            m_body.resize(start + std::max<qint64>(read, 0));
        }
        if (read <= 0)
            break;
        m_received += read;
        available = m_reply->bytesAvailable();
    }
    arm();
}

bool RequestWatchdog::streams() const
{
    if (!m_sink || !m_reply)
        return false;
    // A missing status converts to 0, so such an answer goes to the body, as do error answers.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

void RequestWatchdog::stop(Verdict verdict)
{
    if (m_verdict != Verdict::none || !m_reply)
        return;
    // Set before the abort, because abort() emits finished and the resumed waiter reads the
    // verdict. The first verdict stays.
    m_verdict = verdict;
    m_reply->abort();
}

// The limits are copied into the coroutine, but clock is a reference and must outlive the task.
QCoro::Task<ReadAnswer> readAnswer(QNetworkReply *reply, RequestLimits limits, qsizetype spareCapacity, Clock &clock)
{
    RequestWatchdog watchdog(reply, limits, spareCapacity, clock);
    ReplyEnd ended(reply);
    co_await ended;
    co_return ReadAnswer{watchdog.verdict(), watchdog.takeBody()};
}

} // namespace wenu
