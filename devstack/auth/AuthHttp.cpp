/*
 * Reads what the auth endpoints need from a request and builds the addresses they send browsers
 * to. redirectTarget takes the wished address through queryValue, has redirectAllowed judge it and
 * otherwise falls back on the site URL. withQuery and withFragment attach result pairs through
 * formEncode, and redirect puts a finished address into a response. Nothing is kept between calls,
 * and a bad body comes back as an AuthError value.
 */
#include "devstack/auth/AuthHttp.h"

#include "devstack/core/DevContext.h"
#include "devstack/core/RequestText.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>

namespace wenu::devstack {

QString AuthHttp::baseUrl(const QHttpServerRequest &request)
{
    return request.url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString AuthHttp::issuer(const QHttpServerRequest &request)
{
    return baseUrl(request) + QStringLiteral("/auth/v1");
}

QString AuthHttp::queryValue(const QHttpServerRequest &request, const QString &key)
{
    // The query stays percent-encoded until it has been split, so an encoded "&" or "=" inside a
    // value does not cut it short. The first matching key wins.
    const QString query = request.url().query(QUrl::FullyEncoded);
    for (const QString &part : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString name = part.left(equals < 0 ? part.size() : equals);
        if (QUrl::fromPercentEncoding(name.toUtf8()) != key)
            continue;
        QString value = equals < 0 ? QString() : part.mid(equals + 1);
        // Plus signs must turn into spaces before the percent-decoding, or an encoded "%2B" would
        // be lost too: "a+b%2Bc" gives "a b+c".
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        return QUrl::fromPercentEncoding(value.toUtf8());
    }
    return {};
}

QString AuthHttp::redirectTarget(const QHttpServerRequest &request, const DevSettings &settings)
{
    const QString site = settings.siteUrl.isEmpty() ? baseUrl(request) : settings.siteUrl;
    const QString wanted = queryValue(request, QStringLiteral("redirect_to"));
    // Control characters would let request text write headers of its own.
    static const QRegularExpression controlCharacters(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    const QUrl url(wanted, QUrl::StrictMode);
    if (wanted.isEmpty() || wanted.contains(controlCharacters) || !url.isValid()
        || !redirectAllowed(url, site, settings.additionalRedirectUrls))
        return site;
    return wanted;
}

bool AuthHttp::redirectAllowed(const QUrl &url, const QString &siteUrl, const QStringList &additionalUrls)
{
    static const QString programCallback = QStringLiteral("wenudesktop://auth/callback");
    // Only the parts that say where the browser goes count; user info would
    // let "https://site@evil.example" pass for the site.
    if (url.scheme().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString target = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    const QUrl site(siteUrl);
    // Any path on the site's origin passes. The host test stops two host-less addresses of the
    // same scheme from counting as one origin.
    if (url.scheme() == site.scheme() && url.host() == site.host() && url.port() == site.port()
        && !url.host().isEmpty())
        return true;
    if (target == programCallback)
        return true;
    for (const QString &allowed : additionalUrls) {
        if (allowed.endsWith(QLatin1Char('*')) ? target.startsWith(allowed.chopped(1)) : target == allowed)
            return true;
    }
    return false;
}

std::optional<AuthError> AuthHttp::parseBody(const QHttpServerRequest &request, QJsonObject *body)
{
    // The output object is left untouched here and on every error, so a caller has to pass in an
    // empty one to read an empty body as an empty object.
    if (request.body().trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return AuthError::badRequest(QStringLiteral("bad_json"),
                                     QStringLiteral("Could not parse request body as JSON: ") + error.errorString());
    if (const auto field = RequestText::fieldWithNul(document.object()))
        return AuthError::validation(QStringLiteral("%1 must not contain NUL characters").arg(*field));
    *body = document.object();
    return std::nullopt;
}

QString AuthHttp::formEncode(const Pairs &pairs)
{
    QStringList parts;
    for (const auto &[key, value] : pairs) {
        // A literal plus is already "%2B" at this point, so each "+" put in below stands for a
        // space: "a b+c" becomes "a+b%2Bc".
        QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
        encoded.replace(QLatin1String("%20"), QLatin1String("+"));
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') + encoded);
    }
    return parts.join(QLatin1Char('&'));
}

QString AuthHttp::withQuery(const QString &url, const Pairs &pairs)
{
    // The fragment has to stay last, so the pairs go in before it: "cb?a=1#top" with code=9
    // becomes "cb?a=1&code=9#top".
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    const QString head = hash < 0 ? url : url.left(hash);
    const QString tail = hash < 0 ? QString() : url.mid(hash);
    const QChar separator = head.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return head + separator + formEncode(pairs) + tail;
}

QString AuthHttp::withFragment(const QString &url, const Pairs &pairs)
{
    return url.section(QLatin1Char('#'), 0, 0) + QLatin1Char('#') + formEncode(pairs);
}

QHttpServerResponse AuthHttp::redirect(const QString &location, int status)
{
    QHttpServerResponse response(static_cast<QHttpServerResponse::StatusCode>(status));
    response.setHeader(QByteArrayLiteral("Location"), location.toUtf8());
    return response;
}

} // namespace wenu::devstack
