#pragma once

#include "assistant/AssistantError.h"
#include "assistant/HttpAnswer.h"
#include "base/Clock.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

class QNetworkAccessManager;

namespace wenu {

// One POST of a JSON body to the assistant server with the user's bearer token.
// Redirects are not followed (a 3xx is an answer like any other), the whole
// exchange ends after `timeout` on the injectable clock, and a body longer than
// `maxBodyBytes` is cut off there, so no answer can hang or flood the client.
struct AssistantPost
{
    QString url;
    QByteArray body;
    QString accessToken;
    Clock::Duration timeout{};
    qint64 maxBodyBytes = 0;
    // Never sent twice, even by Qt itself after a lost connection (see sendOnce).
    bool once = false;
};

QCoro::Task<AssistantResult<HttpAnswer>> sendAssistantPost(QPointer<QNetworkAccessManager> network, AssistantPost post);

} // namespace wenu
