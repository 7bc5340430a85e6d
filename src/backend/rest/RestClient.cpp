#include "backend/rest/RestClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace wenu {

RestClient::RestClient(const QUrl &baseUrl, const QString &anonKey, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_anonKey(anonKey)
    , m_network(network ? network : new QNetworkAccessManager(this))
{ }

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

    const QNetworkRequest networkRequest = request(query, accessToken);
    QNetworkReply *sent = nullptr;
    switch (query.method()) {
    case TableQuery::Method::get: sent = m_network->get(networkRequest); break;
    case TableQuery::Method::post: sent = m_network->post(networkRequest, query.body()); break;
    case TableQuery::Method::patch:
        sent = m_network->sendCustomRequest(networkRequest, query.methodName(), query.body());
        break;
    case TableQuery::Method::remove: sent = m_network->deleteResource(networkRequest); break;
    }
    const ReplyGuard reply(sent);

    const QPointer<RestClient> self(this);
    const qint64 maxBytes = m_limits.maxBytes;
    // Read into a buffer with the decoder's padding to spare, so that a large
    // list is not copied once more to decode it.
    const ReadAnswer answer = co_await readAnswer(reply.get(), m_limits, RestResponse::bodyPadding);
    if (!self || !reply.get())
        co_return BackendError::cancelled();
    if (answer.verdict == RequestWatchdog::Verdict::timedOut)
        co_return BackendError::timeout();
    if (answer.verdict == RequestWatchdog::Verdict::tooLarge)
        co_return BackendError::tooLarge(maxBytes);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return BackendError::network(reply->errorString());

    const int httpStatus = status.toInt();
    if (isRedirect(httpStatus))
        co_return BackendError::redirect(httpStatus);
    // A success status whose body broke off is no success.
    if (httpStatus >= 200 && httpStatus <= 299 && reply->error() != QNetworkReply::NoError)
        co_return BackendError::network(reply->errorString());
    if (httpStatus < 200 || httpStatus > 299) {
        co_return BackendError::fromResponse(httpStatus, answer.body,
                                             reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    co_return RestResponse{httpStatus, answer.body};
}

} // namespace wenu
