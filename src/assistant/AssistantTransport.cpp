#include "assistant/AssistantTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

namespace wenu {

namespace {

// Collects the body as it arrives and stops the reply at the deadline or when
// the body outgrows its bound.
class ReplyReader
{
public:
    ReplyReader(QNetworkReply *reply, Clock::Duration timeout, qint64 maxBodyBytes)
        : m_reply(reply)
        , m_maxBodyBytes(maxBodyBytes)
    {
        m_deadline = Clock::current().singleShot(timeout, reply, [this] {
            m_timedOut = true;
            m_reply->abort();
        });
        m_readyRead = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { take(); });
    }
    ReplyReader(const ReplyReader &) = delete;
    ReplyReader &operator=(const ReplyReader &) = delete;
    ~ReplyReader()
    {
        QObject::disconnect(m_readyRead);
        m_deadline->cancel();
    }

    void take()
    {
        // An aborted reply is closed: reading it would only warn.
        if (m_tooLarge || m_timedOut || !m_reply || !m_reply->isOpen())
            return;
        const qint64 room = m_maxBodyBytes - m_body.size();
        m_body += m_reply->read(qMax<qint64>(room, 0));
        if (m_reply->bytesAvailable() > 0) {
            m_tooLarge = true;
            m_reply->abort();
        }
    }

    bool timedOut() const { return m_timedOut; }
    bool tooLarge() const { return m_tooLarge; }
    const QByteArray &body() const { return m_body; }

private:
    QPointer<QNetworkReply> m_reply;
    qint64 m_maxBodyBytes;
    Clock::TimerPtr m_deadline;
    QMetaObject::Connection m_readyRead;
    QByteArray m_body;
    bool m_timedOut = false;
    bool m_tooLarge = false;
};

struct DeleteLater
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

} // namespace

QCoro::Task<AssistantResult<HttpAnswer>> sendAssistantPost(QPointer<QNetworkAccessManager> network, AssistantPost post)
{
    if (!network)
        co_return TransportError::cancelled();

    QNetworkRequest request{QUrl(post.url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + post.accessToken.toUtf8());
    // A redirect must not carry the token elsewhere: it is reported as its status.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setMaximumRedirectsAllowed(0);

    QPointer<QNetworkReply> reply = network->post(request, post.body);
    const std::unique_ptr<QNetworkReply, DeleteLater> owner(reply.data());
    ReplyReader reader(reply, post.timeout, post.maxBodyBytes);
    if (!reply->isFinished())
        co_await qCoro(reply.data()).waitForFinished();
    if (!reply)
        co_return TransportError::cancelled();
    reader.take();

    if (reader.timedOut())
        co_return TransportError::timedOut();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError)
            co_return TransportError::network(reply->errorString());
        co_return ServerError::invalidResponse();
    }
    const bool brokeOff = !reader.tooLarge() && reply->error() != QNetworkReply::NoError;
    co_return HttpAnswer{status.toInt(), reader.body(), reader.tooLarge() || brokeOff};
}

} // namespace wenu
