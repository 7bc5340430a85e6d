/*
 * Performs one authorised JSON POST and sorts its end into an answer or an error. Anything that
 * brought an HTTP status counts as an answer, even a 500 or a cut-off body; only exchanges without
 * one, timed out or cancelled become errors.
 */
#include "assistant/AssistantTransport.h"

#include "base/RequestWatchdog.h"
#include "base/SendOnce.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace wenu {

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

    const ReplyGuard reply(post.once ? sendOnce(*network, request, QByteArrayLiteral("POST"), post.body)
                                     : network->post(request, post.body));
    // The whole exchange is bounded by the time-out, quiet or not.
    const RequestLimits limits{post.timeout, post.timeout, post.maxBodyBytes};
    const ReadAnswer answer = co_await readAnswer(reply.get(), limits);
    // The reply can vanish during the wait, for instance along with its network manager, so it is
    // checked before being read.
    if (!reply.get())
        co_return TransportError::cancelled();
    if (answer.verdict == RequestWatchdog::Verdict::timedOut)
        co_return TransportError::timedOut();
    const bool tooLarge = answer.verdict == RequestWatchdog::Verdict::tooLarge;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means no HTTP response was received: a network error is reported as such, anything
    // else as an invalid response.
    if (!status.isValid()) {
        if (!tooLarge && reply->error() != QNetworkReply::NoError)
            co_return TransportError::network(networkProblem(*reply.get()));
        co_return ServerError::invalidResponse();
    }
    // The connection failed after the status had come. The partial body is kept and marked
    // incomplete, so the caller can still report the status.
    const bool brokeOff = !tooLarge && reply->error() != QNetworkReply::NoError;
    co_return HttpAnswer{status.toInt(), answer.body, tooLarge || brokeOff};
}

} // namespace wenu
