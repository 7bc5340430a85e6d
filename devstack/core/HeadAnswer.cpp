/*
 * Sends a HEAD answer by hand through the responder: status line, copied headers, Content-Length
 * and an empty body. The shorter overload measures the response's own data and forwards to the
 * longer one.
 */
#include "devstack/core/HeadAnswer.h"

#include <QList>

#include <array>

namespace wenu::devstack {

void writeHeadAnswer(const QHttpServerResponse &response, qint64 bodyLength, QHttpServerResponder &&responder)
{
    // Every header the stand-in's answers set.
    static constexpr std::array names{"Content-Type", "Content-Range", "Location", "WWW-Authenticate",
                                      "x-sb-error-code"};
    responder.writeStatusLine(response.statusCode());
    // Only headers named here are copied, so one missing from the list never reaches a HEAD
    // answer.
    for (const char *name : names) {
        for (const QByteArray &value : response.headers(name))
            responder.writeHeader(name, value);
    }
    responder.writeHeader("Content-Length", QByteArray::number(bodyLength));
    responder.writeBody(QByteArray());
}

void writeHeadAnswer(const QHttpServerResponse &response, QHttpServerResponder &&responder)
{
    writeHeadAnswer(response, response.data().size(), std::move(responder));
}

} // namespace wenu::devstack
