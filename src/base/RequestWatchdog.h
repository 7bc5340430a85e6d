#pragma once

#include "base/Clock.h"

#include <QMetaObject>
#include <QNetworkReply>
#include <QPointer>

namespace wenu {

// Aborts a reply that makes no progress for the given time; every upload or
// download step re-arms it, so a slow but moving transfer is not cut off.
class RequestWatchdog
{
public:
    RequestWatchdog(QNetworkReply *reply, Clock::Duration timeout) : m_reply(reply), m_timeout(timeout)
    {
        arm();
        m_download = QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this] { arm(); });
        m_upload = QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this] { arm(); });
    }
    RequestWatchdog(const RequestWatchdog &) = delete;
    RequestWatchdog &operator=(const RequestWatchdog &) = delete;
    ~RequestWatchdog()
    {
        QObject::disconnect(m_download);
        QObject::disconnect(m_upload);
        if (m_timer)
            m_timer->cancel();
    }

    bool fired() const { return m_fired; }

private:
    void arm()
    {
        if (m_timer)
            m_timer->cancel();
        m_timer = Clock::current().singleShot(m_timeout, m_reply, [this] {
            m_fired = true;
            m_reply->abort();
        });
    }

    QNetworkReply *m_reply;
    Clock::Duration m_timeout;
    Clock::TimerPtr m_timer;
    QMetaObject::Connection m_download;
    QMetaObject::Connection m_upload;
    bool m_fired = false;
};

// Releases the reply when the request ends, unless the network access manager
// took it down with itself first.
class ReplyGuard
{
public:
    explicit ReplyGuard(QNetworkReply *reply) : m_reply(reply) {}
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

} // namespace wenu
