#pragma once

#include "devstack/auth/AuthError.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QHttpServerRequest;
class QHttpServerResponse;

namespace wenu::devstack {

// How the auth service reads its requests and words its redirects.
class AuthHttp
{
public:
    using Pairs = QList<QPair<QString, QString>>;

    static QString baseUrl(const QHttpServerRequest &request);   // http://host:port
    static QString issuer(const QHttpServerRequest &request);    // the access tokens' "iss"
    // A query parameter, form-decoded ("+" is a space, unlike in QUrlQuery).
    static QString queryValue(const QHttpServerRequest &request, const QString &key);
    // Where a link or sign-in returns to: the redirect_to address when it is an
    // absolute URL, else the site itself.
    static QString redirectTarget(const QHttpServerRequest &request);
    // The JSON object body (an empty body is an empty object).
    static std::optional<AuthError> parseBody(const QHttpServerRequest &request, QJsonObject *body);

    // application/x-www-form-urlencoded, keys in the given order, spaces as "+".
    static QString formEncode(const Pairs &pairs);
    static QString withQuery(const QString &url, const Pairs &pairs);
    // Replaces any fragment of the url.
    static QString withFragment(const QString &url, const Pairs &pairs);
    static QHttpServerResponse redirect(const QString &location, int status);
};

} // namespace wenu::devstack
