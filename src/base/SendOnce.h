#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace wenu {

// Sends a request that must never reach the server twice (a refresh-token
// grant spends its token). Qt's HTTP channel sends a request again by itself
// when the connection closes after the request went out and before any byte
// of the answer came, whatever its method, up to three times, as long as it
// can rewind the body. The body given here cannot be rewound, so such a loss
// ends the reply with QNetworkReply::ContentReSendError instead.
QNetworkReply *sendOnce(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &method,
                        const QByteArray &body);

// Why a reply brought no answer, in words for a failure message.
QString networkProblem(const QNetworkReply &reply);

} // namespace wenu
