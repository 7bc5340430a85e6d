#pragma once

#include "backend/api/AuthError.h"
#include "base/Outcome.h"
#include "base/RequestWatchdog.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

namespace wenu {

// The requests of the auth service under /auth/v1: JSON in, JSON out, the
// anonymous key as API key and a user's access token (or the anonymous key) as
// bearer. Asks for the newer error body, which names the error code. Every
// request is bounded like a REST one and follows no redirect.
class AuthTransport
{
public:
    using Query = QList<QPair<QString, QString>>;

    AuthTransport(const QUrl &baseUrl, const QString &anonKey, QNetworkAccessManager *network);

    // The address of an endpoint such as "/authorize", every query value percent-encoded.
    QUrl url(const QString &endpoint, const Query &query = {}) const;

    void setLimits(const RequestLimits &limits) { m_limits = limits; }

    // Sends the request and gives the answer's JSON object (empty for an empty
    // body). Any status outside 200–299 gives the service's error; a time-out
    // a retryable network error.
    QCoro::Task<Outcome<QJsonObject, AuthError>> send(QByteArray method, QString endpoint, Query query,
                                                      std::optional<QJsonObject> body,
                                                      std::optional<QString> accessToken);

private:
    QUrl m_baseUrl;
    QString m_anonKey;
    QNetworkAccessManager *m_network;
    RequestLimits m_limits;
};

} // namespace wenu
