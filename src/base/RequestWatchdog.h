#pragma once

#include "base/Clock.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <coroutine>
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

// Aborts a reply that makes no progress for the idle time-out, that runs past
// its deadline, or whose answer grows beyond the size limit. Every upload or
// download step re-arms the idle timer, so a slow but moving transfer is cut
// off only by the deadline.
class RequestWatchdog
{
public:
    enum class Verdict { none, timedOut, tooLarge };

    RequestWatchdog(QNetworkReply *reply, const RequestLimits &limits)
        : m_reply(reply)
        , m_limits(limits)
    {
        arm();
        m_deadline = Clock::current().singleShot(limits.deadline, reply, [this] { stop(Verdict::timedOut); });
        // Progress signals are throttled, so arriving data counts as well.
        m_download = QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                                      [this](qint64 received, qint64 total) { measure(std::max(received, total)); });
        m_arrived =
            QObject::connect(reply, &QIODevice::readyRead, reply, [this] { measure(m_reply->bytesAvailable()); });
        m_upload = QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this] { arm(); });
    }
    RequestWatchdog(const RequestWatchdog &) = delete;
    RequestWatchdog &operator=(const RequestWatchdog &) = delete;
    ~RequestWatchdog()
    {
        QObject::disconnect(m_download);
        QObject::disconnect(m_arrived);
        QObject::disconnect(m_upload);
        if (m_idle)
            m_idle->cancel();
        if (m_deadline)
            m_deadline->cancel();
    }

    Verdict verdict() const { return m_verdict; }
    bool fired() const { return m_verdict != Verdict::none; }

private:
    void arm()
    {
        if (m_verdict != Verdict::none)
            return;
        if (m_idle)
            m_idle->cancel();
        m_idle = Clock::current().singleShot(m_limits.idleTimeout, m_reply, [this] { stop(Verdict::timedOut); });
    }

    void measure(qint64 bytes)
    {
        if (bytes > m_limits.maxBytes)
            stop(Verdict::tooLarge);
        else
            arm();
    }

    void stop(Verdict verdict)
    {
        if (m_verdict != Verdict::none)
            return;
        m_verdict = verdict;
        m_reply->abort();
    }

    QNetworkReply *m_reply;
    RequestLimits m_limits;
    Clock::TimerPtr m_idle;
    Clock::TimerPtr m_deadline;
    QMetaObject::Connection m_download;
    QMetaObject::Connection m_arrived;
    QMetaObject::Connection m_upload;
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
