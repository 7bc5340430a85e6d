#pragma once

#include "backend/rest/RestResult.h"
#include "backend/rest/TableQuery.h"
#include "backend/rest/WorkerNetwork.h"

#include "base/Clock.h"
#include "base/RequestWatchdog.h"

#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace wenu {

// Sends table queries to the backend's REST interface. Every request carries
// the anonymous key as the API key and, as its bearer token, the signed-in
// user's access token when given (the anonymous key otherwise), so the
// backend's row-level security sees the user.
class RestClient : public QObject
{
    Q_OBJECT

public:
    // network may be shared with other clients; without one the client makes its own.
    RestClient(const QUrl &baseUrl, const QString &anonKey, QNetworkAccessManager *network = nullptr,
               QObject *parent = nullptr);
    ~RestClient() override;

    QUrl baseUrl() const { return m_baseUrl; }

    // A request that makes no progress for the idle time-out, or runs past its
    // deadline, is abandoned with a timeout error, measured on Clock::current();
    // one whose answer grows beyond the size limit with a network error.
    // Defaults: 60 s, 180 s, maxAnswerBytes.
    void setLimits(const RequestLimits &limits) { m_limits = limits; }
    const RequestLimits &limits() const { return m_limits; }
    void setTimeout(Clock::Duration timeout) { m_limits.idleTimeout = timeout; }
    Clock::Duration timeout() const { return m_limits.idleTimeout; }

    // The network request send() would issue for query.
    QNetworkRequest request(const TableQuery &query, const std::optional<QString> &accessToken) const;

    // Sends query and awaits the answer without blocking. A status outside
    // 200–299 (a redirect is not followed), a network failure, a time-out, an
    // answer too large or an invalid query (not sent) gives a BackendError.
    QCoro::Task<RestResult> send(TableQuery query, std::optional<QString> accessToken = std::nullopt);
    // The same, sent and read on a thread of the client's own, where digest
    // gets a successful answer before it is handed back: for answers too large
    // to read here without costing frames. The limits hold as for send().
    // With a stream, a successful answer goes to it there as it is read.
    QCoro::Task<RestResult> sendAway(TableQuery query, std::optional<QString> accessToken, WorkerNetwork::Digest digest,
                                     WorkerNetwork::Stream stream = {});

private:
    QUrl m_baseUrl;
    QString m_anonKey;
    QNetworkAccessManager *m_network = nullptr;
    RequestLimits m_limits;
    // Made on the first sendAway(); its requests end with the client.
    std::unique_ptr<WorkerNetwork> m_worker;
};

} // namespace wenu
