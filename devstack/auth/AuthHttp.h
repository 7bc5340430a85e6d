#pragma once

#include "devstack/auth/AuthError.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class QHttpServerRequest;
class QHttpServerResponse;
class QUrl;

namespace wenu::devstack {

struct DevSettings;

// How the auth service reads its requests and words its redirects.
class AuthHttp
{
public:
    using Pairs = QList<QPair<QString, QString>>;

    static QString baseUrl(const QHttpServerRequest &request); // http://host:port
    static QString issuer(const QHttpServerRequest &request); // the access tokens' "iss"
    // A query parameter, form-decoded ("+" is a space, unlike in QUrlQuery).
    static QString queryValue(const QHttpServerRequest &request, const QString &key);
    // Where a link or sign-in returns to: the redirect_to address when the
    // allow-list admits it, else the site URL (the stand-in itself when none is
    // set). Admitted are the site URL's origin, the program's callback and the
    // additional URLs, as the hosted service's allow-list does.
    static QString redirectTarget(const QHttpServerRequest &request, const DevSettings &settings);
    static bool redirectAllowed(const QUrl &url, const QString &siteUrl, const QStringList &additionalUrls);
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
