#pragma once

#include "backend/rest/RestResult.h"
#include "backend/rest/TableQuery.h"

#include "base/RequestWatchdog.h"

#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

namespace wenu {

// Issues query's method with its body through network, on network's thread.
QNetworkReply *issueQuery(QNetworkAccessManager &network, const TableQuery &query, const QNetworkRequest &request);

// What a finished reply and the answer read from it amount to: a status outside
// 200–299 (a redirect is not followed), a network failure, a time-out or an
// answer too large (beyond maxBytes) gives a BackendError.
RestResult restResultOf(QNetworkReply &reply, ReadAnswer answer, qint64 maxBytes);

} // namespace wenu
