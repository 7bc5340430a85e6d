#pragma once

#include "base/Clock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace wenu {

// The most an answer or a message from a server may hold: far above a full
// reload of 10,000 items (about 7 MB), far below what would exhaust memory.
inline constexpr qint64 maxAnswerBytes = qint64(64) * 1024 * 1024;

// The bounds of one request: the longest stretch without progress, the longest
// it may take overall, and the largest answer it may bring.
struct RequestLimits
{
    Clock::Duration idleTimeout = std::chrono::seconds(60);
    Clock::Duration deadline = std::chrono::seconds(180);
    qint64 maxBytes = maxAnswerBytes;

    bool operator==(const RequestLimits &) const = default;
};

// Guards one request and takes its answer off the reply as it arrives. The
// reply may hold no more than readBufferBytes unread, so the network is read
// no faster than the answer is taken, and an answer that outgrows the size
// limit is abandoned as soon as it does: memory stays near the limit whatever
// a server sends. The reply is also aborted when it makes no progress for the
// idle time-out or runs past its deadline; every upload or download step
// re-arms the idle timer, so a slow but moving transfer is cut off only by the
// deadline. Construct it right after the request is issued.
class RequestWatchdog
{
public:
    enum class Verdict { none, timedOut, tooLarge };

    static constexpr qint64 readBufferBytes = 256 * 1024;

    // spareCapacity: room the answer keeps past its end (for decoders that read
    // ahead); the timers run on clock.
    RequestWatchdog(QNetworkReply *reply, const RequestLimits &limits, qsizetype spareCapacity = 0,
                    Clock &clock = Clock::current());
    // Bounds the size only and calls progressed at every step of progress: for
    // a reply on a worker thread whose time limits another thread keeps.
    RequestWatchdog(QNetworkReply *reply, qint64 maxBytes, qsizetype spareCapacity, std::function<void()> progressed);
    RequestWatchdog(const RequestWatchdog &) = delete;
    RequestWatchdog &operator=(const RequestWatchdog &) = delete;
    ~RequestWatchdog();

    Verdict verdict() const { return m_verdict; }
    bool fired() const { return m_verdict != Verdict::none; }
    // The answer as far as it was read, at most the size limit: all of it when
    // the reply finished without a verdict. Nothing of a streamed answer.
    QByteArray takeBody();

    // An answer with a status of 200–299 goes to sink piece by piece as it is
    // read, instead of into the body, so that a large one need not be held
    // whole; the size limit counts every piece. Set before the answer begins.
    using Sink = std::function<void(QByteArrayView piece)>;
    void streamTo(Sink sink) { m_sink = std::move(sink); }

private:
    void watch(QNetworkReply *reply);
    void arm();
    void measure(qint64 bytes);
    void take();
    bool streams() const;
    // Aborts the reply; the waiting request may resume and destroy this object
    // inside the call, so nothing of it is touched afterwards.
    void stop(Verdict verdict);

    QPointer<QNetworkReply> m_reply;
    RequestLimits m_limits;
    qsizetype m_spare = 0;
    Clock *m_clock = nullptr;
    std::function<void()> m_progressed;
    Clock::TimerPtr m_idle;
    Clock::TimerPtr m_deadline;
    QList<QMetaObject::Connection> m_connections;
    QByteArray m_body;
    Sink m_sink;
    QByteArray m_piece; // a streamed answer's piece being read
    qint64 m_received = 0;
    Verdict m_verdict = Verdict::none;
};

// Releases the reply when the request ends, unless the network access manager
// took it down with itself first.
class ReplyGuard
{
public:
    explicit ReplyGuard(QNetworkReply *reply)
        : m_reply(reply)
    { }
    ReplyGuard(const ReplyGuard &) = delete;
    ReplyGuard &operator=(const ReplyGuard &) = delete;
    ~ReplyGuard()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    QNetworkReply *get() const { return m_reply; }
    QNetworkReply *operator->() const { return m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

// Awaits the end of a reply and gives whether it finished. A reply destroyed
// unfinished (its network access manager went first) ends the wait too, where
// QCoro's own wait would never resume; that waiter resumes from the event
// loop, as the manager is still being torn down.
class ReplyEnd
{
public:
    explicit ReplyEnd(QNetworkReply *reply)
        : m_reply(reply)
    { }
    ReplyEnd(const ReplyEnd &) = delete;
    ReplyEnd &operator=(const ReplyEnd &) = delete;
    ~ReplyEnd() { stopWatching(); }

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_finished = QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this, handle] {
            stopWatching();
            handle.resume();
        });
        m_destroyed = QObject::connect(m_reply, &QObject::destroyed, [this, handle] {
            stopWatching();
            QMetaObject::invokeMethod(
                m_context.get(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        });
    }
    bool await_resume() const noexcept { return m_reply && m_reply->isFinished(); }

private:
    void stopWatching()
    {
        QObject::disconnect(m_finished);
        QObject::disconnect(m_destroyed);
    }

    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
    // Drops a queued resumption should the waiting coroutine be destroyed first.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
};

// How a guarded request ended: the watchdog's verdict and the answer as read.
struct ReadAnswer
{
    RequestWatchdog::Verdict verdict = RequestWatchdog::Verdict::none;
    QByteArray body;
};

// Guards a reply just issued with the limits and waits until it ends. The
// reply may be gone by then, destroyed with its network access manager.
QCoro::Task<ReadAnswer> readAnswer(QNetworkReply *reply, RequestLimits limits, qsizetype spareCapacity = 0,
                                   Clock &clock = Clock::current());

// Sends no credential anywhere else: a redirect answer is handed back as it
// is, for the caller to report.
inline void refuseRedirects(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
}

inline bool isRedirect(int httpStatus)
{
    return httpStatus >= 300 && httpStatus <= 399;
}

} // namespace wenu
