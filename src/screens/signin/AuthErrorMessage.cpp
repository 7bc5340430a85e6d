/*
 * Turns sign-in failures into sentences for the user, from the most specific source to the least.
 * Text patterns are tried first, then the auth service's code, then its HTTP status, and last the
 * service's own sentence. The two helpers return nullopt for "no match", which lets the callers
 * move on to the next source.
 */
#include "screens/signin/AuthErrorMessage.h"

#include "backend/api/ServiceError.h"

#include <QRegularExpression>

#include <optional>

namespace wenu {

namespace {

// Substring search over the lowercased description, so patterns must be written in lower case. The
// first matching row wins: a text holding both "password" and "network" gets the password message.
std::optional<QString> knownMessage(const QString &description)
{
    static const struct
    {
        const char *pattern;
        const char *message;
    } rules[] = {
        {"invalid login credentials", "Invalid email or password"},
        {"invalid_credentials", "Invalid email or password"},
        {"email not confirmed", "Please confirm your email before signing in"},
        {"user already registered", "An account with this email already exists"},
        {"weak password", "Password must be at least 6 characters"},
        {"password", "Password must be at least 6 characters"},
        {"network", "Network error. Please check your connection."},
        {"connection", "Network error. Please check your connection."},
    };
    const QString lower = description.toLower();
    for (const auto &rule : rules) {
        if (lower.contains(QLatin1String(rule.pattern)))
            return QString::fromUtf8(rule.message);
    }
    return std::nullopt;
}

// The auth service's codes that a sign-in or sign-up can meet.
std::optional<QString> codeMessage(const AuthError &error)
{
    // Codes are compared whole and case-sensitively, unlike the patterns above. A code listed here
    // wins over the status: over_email_send_rate_limit with status 429 gets the text about emails,
    // not the general one about attempts.
    static const struct
    {
        const char *code;
        const char *message;
    } codes[] = {
        {"email_address_invalid", "Please enter a valid email address."},
        {"email_address_not_authorized", "This email address can't be used here. Please use another one."},
        {"email_exists", "An account with this email already exists"},
        {"user_already_exists", "An account with this email already exists"},
        {"user_not_found", "Invalid email or password"},
        {"user_banned", "This account is blocked. Please contact support."},
        {"signup_disabled", "New accounts can't be created right now."},
        {"email_provider_disabled", "Signing in with email is turned off right now."},
        {"validation_failed", "Please check your email and password and try again."},
        {"over_email_send_rate_limit", "Too many emails were sent. Please wait a few minutes and try again."},
        {"over_request_rate_limit", "Too many attempts. Please wait a few minutes and try again."},
        {"captcha_failed", "The security check failed. Please try again."},
        {"request_timeout", "The server took too long to answer. Please try again."},
        {"unexpected_failure", "Something went wrong on the server. Please try again."},
        {"session_not_found", "Your session has ended. Please sign in again."},
        {"session_expired", "Your session has ended. Please sign in again."},
        {"refresh_token_not_found", "Your session has ended. Please sign in again."},
        {"refresh_token_already_used", "Your session has ended. Please sign in again."},
    };
    for (const auto &entry : codes) {
        if (error.code == QLatin1String(entry.code))
            return QString::fromUtf8(entry.message);
    }
    // The status is consulted only for errors of the api kind; the code table above applies to
    // every kind.
    if (error.kind != AuthError::Kind::api)
        return std::nullopt;
    if (error.httpStatus == 429)
        return QStringLiteral("Too many attempts. Please wait a few minutes and try again.");
    // An unlisted code with status 503 gets the server text, while one with 404 yields nullopt and
    // the caller shows the service's sentence.
    if (error.httpStatus >= 500)
        return QStringLiteral("Something went wrong on the server. Please try again.");
    return std::nullopt;
}

} // namespace

QString mapAuthErrorMessage(const QString &description)
{
    return knownMessage(description).value_or(description);
}

// The description is searched before the code, so a pattern found in it decides even when
// codeMessage has a row for the same error. Errors that are not an AuthError skip the code step.
QString mapAuthErrorMessage(const ServiceError &error)
{
    if (std::optional<QString> known = knownMessage(error.localizedDescription()))
        return *known;
    if (const AuthError *auth = error.as<AuthError>()) {
        if (std::optional<QString> plain = codeMessage(*auth))
            return *plain;
    }
    return serviceSentence(error);
}

QString withoutErrorCode(const QString &description)
{
    // Matches only a final group of lower-case letters, digits and underscores after a space. "
    // (otp_expired)" is removed, but "(Try again)" stays because of its capital and its space.
    static const QRegularExpression trailingCode(QStringLiteral(" \\([a-z0-9_]+\\)$"));
    QString sentence = description;
    sentence.remove(trailingCode);
    return sentence;
}

QString serviceSentence(const ServiceError &error)
{
    // The bare message is taken only from an AuthError of the api kind; other errors give their
    // full description.
    if (const AuthError *auth = error.as<AuthError>(); auth && auth->kind == AuthError::Kind::api)
        return auth->message;
    return error.localizedDescription();
}

} // namespace wenu
