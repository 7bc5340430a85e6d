/*
 * Sends the assistant clients' requests: it fetches the access token, asks the call for its body,
 * posts it and times the exchange. Each wait may outlive the server object, so a guarded pointer
 * is checked after it, before any member is touched.
 */
#include "assistant/AssistantServer.h"

#include "assistant/AccessTokenSource.h"
#include "assistant/AssistantTransport.h"
#include "assistant/LogText.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace wenu {

AssistantServer::AssistantServer(const QString &baseUrl, AccessTokenSource &tokens, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_tokens(tokens)
    , m_network(new QNetworkAccessManager(this))
{ }

QCoro::Task<AssistantResult<HttpAnswer>> AssistantServer::post(AssistantCall call)
{
    const QPointer<AssistantServer> self(this);
    const std::optional<QString> token = co_await m_tokens.accessToken();
    if (!self)
        co_return TransportError::cancelled();
    if (!token)
        co_return ServerError::apiError(QStringLiteral("User not authenticated - no access token"));
    // Asked for only now, so that the body reflects the state after the token wait; no body means
    // the caller has dropped the request.
    std::optional<QByteArray> body = call.body();
    if (!body)
        co_return TransportError::cancelled();

    AssistantPost post{m_baseUrl + call.path, std::move(*body), *token, call.timeout, call.maxBodyBytes, call.once};
    if (call.sending)
        call.sending(post.url);
    // Started after the token wait, so elapsed covers the HTTP exchange alone.
    const Clock::Duration started = Clock::current().monotonic();
    AssistantResult<HttpAnswer> sent = co_await sendAssistantPost(m_network, std::move(post));
    if (!self)
        co_return TransportError::cancelled();
    if (!sent)
        co_return sent;
    HttpAnswer answer = std::move(sent).value();
    answer.elapsed = Clock::current().monotonic() - started;
    co_return answer;
}

QString statusAndBodyForLog(const HttpAnswer &answer)
{
    return QString::number(answer.status) + QStringLiteral(" - ") + bodyTextForLog(answer.body);
}

QString elapsedSecondsText(const HttpAnswer &answer)
{
    // The count is in milliseconds: 1534 becomes "1.53".
    return QString::number(double(answer.elapsed.count()) / 1000.0, 'f', 2);
}

} // namespace wenu
