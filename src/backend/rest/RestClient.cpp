/*
 * Turns a table query into an authenticated request and awaits its result, on the calling thread
 * in send() or through a worker in sendAway(). Both refuse an invalid query before touching the
 * network and build their request through request(). Either wait can outlast the client, so both
 * check that it still exists before they hand back a result.
 */
#include "backend/rest/RestClient.h"

#include "backend/rest/RestReply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace wenu {

// A manager made here is a child of this client and is deleted with it; one passed in is not taken
// over.
RestClient::RestClient(const QUrl &baseUrl, const QString &anonKey, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_anonKey(anonKey)
    , m_network(network ? network : new QNetworkAccessManager(this))
{ }

RestClient::~RestClient() = default;

QNetworkRequest RestClient::request(const TableQuery &query, const std::optional<QString> &accessToken) const
{
    QNetworkRequest request(query.url(m_baseUrl));
    request.setRawHeader("apikey", m_anonKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + accessToken.value_or(m_anonKey).toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto &[name, value] : query.headers())
        request.setRawHeader(name, value);
    refuseRedirects(request);
    return request;
}

QCoro::Task<RestResult> RestClient::send(TableQuery query, std::optional<QString> accessToken)
{
    if (!query.isValid())
        co_return BackendError::invalidRequest(query.problem());

    const ReplyGuard reply(issueQuery(*m_network, query, request(query, accessToken)));
    const QPointer<RestClient> self(this);
    // Copied before the wait: by the time it is needed, setLimits() may have changed the member or
    // the client may be gone.
    const qint64 maxBytes = m_limits.maxBytes;
    // Read into a buffer with the decoder's padding to spare, so that a large
    // list is not copied once more to decode it.
    ReadAnswer answer = co_await readAnswer(reply.get(), m_limits, RestResponse::bodyPadding);
    if (!self || !reply.get())
        co_return BackendError::cancelled();
    co_return restResultOf(*reply.get(), std::move(answer), maxBytes);
}

QCoro::Task<RestResult> RestClient::sendAway(TableQuery query, std::optional<QString> accessToken,
                                             WorkerNetwork::Digest digest, WorkerNetwork::Stream stream)
{
    if (!query.isValid())
        co_return BackendError::invalidRequest(query.problem());
    if (!m_worker)
        m_worker = std::make_unique<WorkerNetwork>();
    // Has to come before the call below, which moves query away.
    QNetworkRequest networkRequest = request(query, accessToken);
    const QPointer<RestClient> self(this);
    RestResult result = co_await m_worker->send(std::move(query), std::move(networkRequest), m_limits,
                                                RestResponse::bodyPadding, std::move(digest), std::move(stream));
    if (!self)
        co_return BackendError::cancelled();
    co_return result;
}

} // namespace wenu
