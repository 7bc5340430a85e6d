/*
 * Issues a query with the network call that fits its method and turns the finished reply into a
 * response or an error. The causes are tested in a fixed order, because a reply that was cut short
 * may already carry a success status.
 */
#include "backend/rest/RestReply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace wenu {

QNetworkReply *issueQuery(QNetworkAccessManager &network, const TableQuery &query, const QNetworkRequest &request)
{
    switch (query.method()) {
    case TableQuery::Method::get: return network.get(request);
    case TableQuery::Method::post: return network.post(request, query.body());
    // QNetworkAccessManager has no dedicated call for PATCH, so the method name is passed along.
    case TableQuery::Method::patch: return network.sendCustomRequest(request, query.methodName(), query.body());
    case TableQuery::Method::remove: return network.deleteResource(request);
    }
    return nullptr;
}

RestResult restResultOf(QNetworkReply &reply, ReadAnswer answer, qint64 maxBytes)
{
    if (answer.verdict == RequestWatchdog::Verdict::timedOut)
        return BackendError::timeout();
    if (answer.verdict == RequestWatchdog::Verdict::tooLarge)
        return BackendError::tooLarge(maxBytes);

    // Without a status no HTTP answer arrived, and the reply's own error text is all there is to
    // report.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return BackendError::network(reply.errorString());

    const int httpStatus = status.toInt();
    if (isRedirect(httpStatus))
        return BackendError::redirect(httpStatus);
    // A success status whose body broke off is no success.
    if (httpStatus >= 200 && httpStatus <= 299 && reply.error() != QNetworkReply::NoError)
        return BackendError::network(reply.errorString());
    // Qt sets an error for statuses such as 404 too, which is why the check above covers only
    // 200–299: a 404 must get here, where its body goes into the error.
    if (httpStatus < 200 || httpStatus > 299) {
        return BackendError::fromResponse(httpStatus, answer.body,
                                          reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    return RestResponse{httpStatus, std::move(answer.body)};
}

} // namespace wenu
