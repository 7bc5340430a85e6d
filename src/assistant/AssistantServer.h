#pragma once

#include "assistant/AssistantError.h"
#include "assistant/HttpAnswer.h"
#include "base/Clock.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace wenu {

class AccessTokenSource;

// One request to the assistant server. `body` is made once the token is
// there (nothing abandons the request); `sending` runs just before it goes
// out, with the full URL.
struct AssistantCall
{
    QString path;
    std::function<std::optional<QByteArray>()> body;
    Clock::Duration timeout{};
    qint64 maxBodyBytes = 0;
    std::function<void(const QString &url)> sending;
    // A request the server acts on (a chat message, a removal) goes out at most once.
    bool once = false;
};

// The assistant server as both clients reach it: its base URL, the user's
// access token before every request, and one network access manager.
class AssistantServer : public QObject
{
    Q_OBJECT
public:
    AssistantServer(const QString &baseUrl, AccessTokenSource &tokens, QObject *parent);

    const QString &baseUrl() const { return m_baseUrl; }

    // Without a token nothing is sent and the answer is the apiError of a signed-out user.
    QCoro::Task<AssistantResult<HttpAnswer>> post(AssistantCall call);

private:
    QString m_baseUrl;
    AccessTokenSource &m_tokens;
    QNetworkAccessManager *m_network;
};

// "<status> - <body text>", as the clients' error log lines end.
QString statusAndBodyForLog(const HttpAnswer &answer);
// The exchange's duration in seconds with two decimals.
QString elapsedSecondsText(const HttpAnswer &answer);

} // namespace wenu
