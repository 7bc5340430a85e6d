#pragma once

#include <QHttpServerResponder>
#include <QHttpServerResponse>

namespace wenu::devstack {

// The answer to a HEAD request: what GET would answer, its status and headers
// with the Content-Length of the body it would carry, and nothing after them.
// A body there would be read as the next answer on a kept-alive connection.
void writeHeadAnswer(const QHttpServerResponse &response, qint64 bodyLength, QHttpServerResponder &&responder);
// The same, for an answer whose body is its own.
void writeHeadAnswer(const QHttpServerResponse &response, QHttpServerResponder &&responder);

} // namespace wenu::devstack
