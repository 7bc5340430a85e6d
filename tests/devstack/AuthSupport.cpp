/*
 * Turns the steps of an auth client into HTTP requests against a Devstack and picks the replies
 * apart for the tests. Most calls go through post(), which adds the apikey and the JSON content
 * type; the user endpoint's GET and PUT build their own headers, and open() and authorize() send
 * none. The calls return the raw Reply, so refusals can be tested as easily as successes. Only
 * session() and lastLink() record a test failure themselves. The free functions at the end decode
 * redirects, form text, tokens and error bodies.
 */
#include "AuthSupport.h"

#include "devstack/core/Jwt.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

using namespace wenu::devstack;

// A PKCE flow needs both halves: the challenge goes out with the first request, and the verifier
// is shown later in exchange().
Pkce Pkce::make()
{
    // These 66 characters are the ones PKCE allows in a verifier, and they need no escaping in a
    // URL. The length of 64 lies within the permitted 43 to 128.
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
    QByteArray verifier;
    for (int i = 0; i < 64; ++i)
        verifier.append(alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size()))));
    // The hash is taken over the verifier's characters as sent. Its 32 bytes become 43 characters
    // of URL-safe Base64 once the padding is dropped, as the S256 method requires.
    const QByteArray challenge = QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return {QString::fromLatin1(verifier), QString::fromLatin1(challenge)};
}

Devstack::Reply AuthTestClient::post(const QString &pathAndQuery, const QJsonObject &body,
                                     const QString &accessToken) const
{
    QList<QPair<QByteArray, QByteArray>> headers{{"apikey", m_devstack.anonKey().toUtf8()},
                                                 {"Content-Type", "application/json"}};
    // Without a token the header is left out entirely, so the service sees a request with no
    // bearer and not one with an empty bearer.
    if (!accessToken.isEmpty())
        headers.append({"Authorization", "Bearer " + accessToken.toUtf8()});
    return m_devstack.request("POST", pathAndQuery, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
}

Devstack::Reply AuthTestClient::signUp(const QString &email, const QString &password, const QJsonObject &data,
                                       const Pkce *pkce) const
{
    QJsonObject body{{"email", email}, {"password", password}, {"data", data}};
    // Without a pair neither challenge field is sent, which asks for the flow that returns tokens
    // in the redirect.
    if (pkce) {
        body.insert("code_challenge", pkce->challenge);
        body.insert("code_challenge_method", "s256");
    }
    return post(QStringLiteral("/auth/v1/signup?redirect_to=")
                    + QString::fromLatin1(QUrl::toPercentEncoding(callbackUrl)),
                body);
}

Devstack::Reply AuthTestClient::signIn(const QString &email, const QString &password) const
{
    return post(QStringLiteral("/auth/v1/token?grant_type=password"), {{"email", email}, {"password", password}});
}

Devstack::Reply AuthTestClient::refresh(const QString &refreshToken) const
{
    return post(QStringLiteral("/auth/v1/token?grant_type=refresh_token"), {{"refresh_token", refreshToken}});
}

// The verifier must be the one whose challenge started the flow; the service compares its hash
// with that challenge.
Devstack::Reply AuthTestClient::exchange(const QString &authCode, const QString &verifier) const
{
    return post(QStringLiteral("/auth/v1/token?grant_type=pkce"),
                {{"auth_code", authCode}, {"code_verifier", verifier}});
}

// The Authorization header is sent even when the token is empty, so this cannot stand for a
// request without a bearer.
Devstack::Reply AuthTestClient::user(const QString &accessToken) const
{
    return m_devstack.request(
        "GET", QStringLiteral("/auth/v1/user"), {},
        {{"apikey", m_devstack.anonKey().toUtf8()}, {"Authorization", "Bearer " + accessToken.toUtf8()}});
}

Devstack::Reply AuthTestClient::updatePassword(const QString &accessToken, const QString &password) const
{
    return m_devstack.request("PUT", QStringLiteral("/auth/v1/user"),
                              QJsonDocument(QJsonObject{{"password", password}}).toJson(QJsonDocument::Compact),
                              {{"apikey", m_devstack.anonKey().toUtf8()},
                               {"Authorization", "Bearer " + accessToken.toUtf8()},
                               {"Content-Type", "application/json"}});
}

Devstack::Reply AuthTestClient::recover(const QString &email, const Pkce *pkce) const
{
    QJsonObject body{{"email", email}};
    if (pkce) {
        body.insert("code_challenge", pkce->challenge);
        body.insert("code_challenge_method", "s256");
    }
    return post(QStringLiteral("/auth/v1/recover?redirect_to=")
                    + QString::fromLatin1(QUrl::toPercentEncoding(callbackUrl)),
                body);
}

Devstack::Reply AuthTestClient::logout(const QString &accessToken, const QString &scope) const
{
    return post(QStringLiteral("/auth/v1/logout?scope=") + scope, {}, accessToken);
}

// Only path and query are used; scheme and host are dropped and the request goes to this Devstack.
// Both parts stay fully encoded, so escapes in the link arrive unchanged.
Devstack::Reply AuthTestClient::open(const QUrl &address) const
{
    return m_devstack.request("GET",
                              address.path(QUrl::FullyEncoded) + QLatin1Char('?') + address.query(QUrl::FullyEncoded));
}

Devstack::Reply AuthTestClient::authorize(const QString &provider, const Pkce *pkce) const
{
    // Both values are filled in by one arg call, which replaces in a single pass, so an escape
    // such as %2F in the address is not mistaken for a place marker.
    QString query = QStringLiteral("provider=%1&redirect_to=%2")
                        .arg(provider, QString::fromLatin1(QUrl::toPercentEncoding(callbackUrl)));
    if (pkce)
        query += QStringLiteral("&code_challenge=%1&code_challenge_method=s256").arg(pkce->challenge);
    return m_devstack.request("GET", QStringLiteral("/auth/v1/authorize?") + query);
}

QJsonObject AuthTestClient::session(const QString &email, const QString &password) const
{
    const Devstack::Reply reply = signIn(email, password);
    // An ASSERT cannot be used in a function that returns a value. After a failure the error body
    // is returned and the test goes on.
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    return reply.json.toObject();
}

QUrl AuthTestClient::lastLink(const QString &to, const QString &kind) const
{
    const QJsonArray emails = m_devstack.emails();
    // Walks from the newest mail back, so a repeated request yields its latest link. The index is
    // signed: with no mails it starts at -1 and the loop is skipped.
    for (qsizetype i = emails.size() - 1; i >= 0; --i) {
        const QJsonObject email = emails.at(i).toObject();
        if (email.value("to").toString() == to && email.value("kind").toString() == kind)
            return QUrl(email.value("link").toString());
    }
    ADD_FAILURE() << "no " << kind.toStdString() << " e-mail to " << to.toStdString();
    return {};
}

QUrl redirectLocation(const Devstack::Reply &reply)
{
    // Strict parsing turns a malformed Location into an invalid URL instead of quietly repairing
    // it.
    return QUrl(QString::fromUtf8(reply.header("Location")), QUrl::StrictMode);
}

QMap<QString, QString> formFields(const QString &encoded)
{
    QMap<QString, QString> fields;
    for (const QString &pair : encoded.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first =, so a=b=c gives the value b=c. A pair without = gets
        // an empty value.
        QString value = pair.section(QLatin1Char('='), 1);
        // Plus signs are replaced before percent decoding, otherwise an escaped plus would be lost
        // too: a+b%2Bc must become "a b+c". When a name occurs twice, the last value stays.
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        fields.insert(QUrl::fromPercentEncoding(name.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8()));
    }
    return fields;
}

QJsonObject verifiedClaims(const Devstack &devstack, const QString &token)
{
    Jwt jwt;
    jwt.setSecret(devstack.jwtSecret());
    // The failed check and the empty claims fall together here, so callers have to test for
    // emptiness before they read claims.
    return jwt.verifySignature(token.toUtf8()).value_or(QJsonObject());
}

QString errorCode(const Devstack::Reply &reply)
{
    // Gives an empty string when the field is absent, as in a successful reply, so a comparison
    // with an expected code then fails.
    return reply.json[QLatin1String("error_code")].toString();
}
