/*
 * Recognises the app's callback URL and extracts its authorization code. The address is checked
 * before any field is read, then errors reported in the query, then those in the fragment, and the
 * code comes last, so a URL with both an error and a code fails.
 */
#include "backend/auth/AuthCallback.h"

#include <QHash>

namespace wenu {

namespace {

// Form decoding, in which "+" is a blank.
QHash<QString, QString> formFields(const QString &encoded)
{
    QHash<QString, QString> fields;
    for (const QString &part : encoded.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const auto decode = [](QString text) {
            // Blanks are restored before the percent escapes, so "a%2Bb+c" becomes "a+b c"; the
            // other order would also turn the escaped plus into a blank.
            text.replace(QLatin1Char('+'), QLatin1Char(' '));
            return QUrl::fromPercentEncoding(text.toUtf8());
        };
        const QString name = decode(equals < 0 ? part : part.left(equals));
        // The first of repeated names wins: "code=a&code=b" yields "a". A part without "=" is
        // stored with a null text.
        if (!fields.contains(name))
            fields.insert(name, equals < 0 ? QString() : decode(part.mid(equals + 1)));
    }
    return fields;
}

std::optional<AuthError> reportedError(const QHash<QString, QString> &fields)
{
    const QString error = fields.value(QStringLiteral("error"));
    const QString code = fields.value(QStringLiteral("error_code"));
    const QString description = fields.value(QStringLiteral("error_description"));
    if (error.isEmpty() && code.isEmpty() && description.isEmpty())
        return std::nullopt;
    // The more specific error_code is preferred, with error as the fallback.
    return AuthError::callbackError(code.isEmpty() ? error : code, description);
}

} // namespace

QUrl AuthCallback::address()
{
    return QUrl(QStringLiteral("wenudesktop://auth/callback"));
}

bool AuthCallback::isCallbackAddress(const QUrl &url)
{
    const QUrl expected = address();
    return url.isValid() && url.scheme() == expected.scheme() && url.host() == expected.host()
        && url.path() == expected.path() && url.port() == -1 && url.userInfo().isEmpty();
}

Outcome<QString, AuthError> AuthCallback::code(const QUrl &url)
{
    if (!isCallbackAddress(url))
        return AuthError::invalidCallback(QStringLiteral("Not the app's sign-in callback address"));
    // Taken still encoded, so that an escaped "&" or "=" inside a value is not mistaken for a
    // separator when the fields are split.
    const auto query = formFields(url.query(QUrl::FullyEncoded));
    const auto fragment = formFields(url.fragment(QUrl::FullyEncoded));
    if (auto error = reportedError(query))
        return *error;
    if (auto error = reportedError(fragment))
        return *error;
    const QString code = query.value(QStringLiteral("code"));
    if (code.isEmpty())
        return AuthError::invalidCallback(QStringLiteral("The sign-in callback carries no authorization code"));
    return code;
}

} // namespace wenu
