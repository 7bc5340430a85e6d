#pragma once

#include "support/Devstack.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

// A PKCE pair as a client makes it: a random verifier and its S256 challenge.
struct Pkce
{
    QString verifier;
    QString challenge;
    static Pkce make();
};

// Talks to the auth stand-in as the program's auth client does: the anon apikey
// on every call, JSON bodies, the user's bearer token where one is needed.
// Links from e-mails and sign-in addresses are opened like a browser does,
// without any header.
class AuthTestClient
{
public:
    explicit AuthTestClient(const Devstack &devstack)
        : m_devstack(devstack)
    { }

    Devstack::Reply post(const QString &pathAndQuery, const QJsonObject &body, const QString &accessToken = {}) const;
    Devstack::Reply signUp(const QString &email, const QString &password, const QJsonObject &data = {},
                           const Pkce *pkce = nullptr) const;
    Devstack::Reply signIn(const QString &email, const QString &password) const;
    Devstack::Reply refresh(const QString &refreshToken) const;
    Devstack::Reply exchange(const QString &authCode, const QString &verifier) const;
    Devstack::Reply user(const QString &accessToken) const;
    Devstack::Reply updatePassword(const QString &accessToken, const QString &password) const;
    Devstack::Reply recover(const QString &email, const Pkce *pkce = nullptr) const;
    Devstack::Reply logout(const QString &accessToken, const QString &scope) const;
    Devstack::Reply open(const QUrl &address) const;
    Devstack::Reply authorize(const QString &provider, const Pkce *pkce) const;

    // The session of a successful password sign-in; fails the test otherwise.
    QJsonObject session(const QString &email, const QString &password) const;
    // The link of the last e-mail of that kind to that address; fails the test when none.
    QUrl lastLink(const QString &to, const QString &kind) const;

private:
    const Devstack &m_devstack;
};

// Where the program's sign-in and recovery return to.
inline const QString callbackUrl = QStringLiteral("wenudesktop://auth/callback");

QUrl redirectLocation(const Devstack::Reply &reply);
// application/x-www-form-urlencoded text ("+" is a space) as a map.
QMap<QString, QString> formFields(const QString &encoded);
// The claims of an access token whose signature checks with the stand-in's secret
// (expired or not); empty when it does not.
QJsonObject verifiedClaims(const Devstack &devstack, const QString &token);
// The machine-readable code of an auth error body.
QString errorCode(const Devstack::Reply &reply);
