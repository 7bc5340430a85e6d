/*
 * Turns a call to the auth service into one HTTP request and sorts what comes back into a JSON
 * object or an AuthError. send() builds the address with url(), sets the headers, waits for the
 * bounded answer and then tests it from the outside in: reply gone, limits broken, no HTTP status,
 * redirect, error status, broken transfer, unusable body. Each test relies on the ones before it,
 * so their order matters.
 */
#include "backend/auth/AuthTransport.h"

#include "base/SendOnce.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace wenu {

AuthTransport::AuthTransport(const QUrl &baseUrl, const QString &anonKey, QNetworkAccessManager *network)
    : m_baseUrl(baseUrl)
    , m_anonKey(anonKey)
    , m_network(network)
{ }

QUrl AuthTransport::url(const QString &endpoint, const Query &query) const
{
    QUrl url(m_baseUrl.toString(QUrl::StripTrailingSlash) + QStringLiteral("/auth/v1") + endpoint);
    QStringList pairs;
    // Names and values are encoded before joining, so a '&' or '=' inside a value becomes %26 or
    // %3D and cannot split the pair.
    for (const auto &[name, value] : query)
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    if (!pairs.isEmpty())
        url.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

QCoro::Task<Outcome<QJsonObject, AuthError>> AuthTransport::send(QByteArray method, QString endpoint, Query query,
                                                                 std::optional<QJsonObject> body,
                                                                 std::optional<QString> accessToken)
{
    QNetworkRequest request(url(endpoint, query));
    request.setRawHeader("apikey", m_anonKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + accessToken.value_or(m_anonKey).toUtf8());
    request.setRawHeader("X-Supabase-Api-Version", "2024-01-01");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    refuseRedirects(request);
    // No body sends zero bytes, while a present but empty object sends "{}".
    const QByteArray payload = body ? QJsonDocument(*body).toJson(QJsonDocument::Compact) : QByteArray();

    // The transport lives inside its AuthClient, which may be gone when the
    // answer comes: nothing of this is touched after the wait.
    const qint64 maxBytes = m_limits.maxBytes;
    // A grant spends what it carries (a refresh token, a code): every POST is sent once at most.
    const ReplyGuard reply(method == "POST" ? sendOnce(*m_network, request, method, payload)
                                            : m_network->sendCustomRequest(request, method, payload));
    const ReadAnswer read = co_await readAnswer(reply.get(), m_limits);
    const QByteArray &answer = read.body;
    // The guard can be empty after the wait, and everything from the status on dereferences the
    // reply.
    if (!reply.get())
        co_return AuthError::cancelled();
    if (read.verdict == RequestWatchdog::Verdict::timedOut)
        co_return AuthError::timeout();
    if (read.verdict == RequestWatchdog::Verdict::tooLarge)
        co_return AuthError::invalidResponse(
            QStringLiteral("The auth service's answer is larger than %1 MB").arg(maxBytes / (1024 * 1024)));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived at all, so the cause lies in the connection.
    if (!status.isValid())
        co_return AuthError::network(networkProblem(*reply.get()));
    const int httpStatus = status.toInt();
    if (isRedirect(httpStatus))
        co_return AuthError::redirect(httpStatus);
    if (httpStatus < 200 || httpStatus > 299)
        co_return AuthError::fromResponse(httpStatus, answer, reply->rawHeader("x-sb-error-code"));
    // A good status can still be followed by a transfer that broke off, which would leave a
    // partial body.
    if (reply->error() != QNetworkReply::NoError)
        co_return AuthError::network(reply->errorString());
    if (answer.trimmed().isEmpty())
        co_return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        co_return AuthError::invalidResponse(QStringLiteral("The auth service's answer is not a JSON object"));
    co_return document.object();
}

} // namespace wenu
