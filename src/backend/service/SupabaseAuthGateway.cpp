/*
 * Runs the account operations on the session's auth client and turns its results into
 * ServiceResult values, logging the outcome of most steps. Google sign-in takes two calls:
 * signInWithGoogle gives an address for the browser, and handleAuthCallback takes the URL that
 * comes back. Sign-out has a fixed order, realtime first and the auth session second. The provider
 * queries read the identities of the session's current user.
 */
#include "backend/service/SupabaseAuthGateway.h"

#include "backend/auth/AuthCallback.h"
#include "backend/auth/AuthClient.h"
#include "backend/service/SupabaseSession.h"
#include "base/Log.h"

#include <QJsonObject>
#include <QPointer>

namespace wenu {

namespace {

// Shared by isOAuthUser and getAuthProvider so that they agree: a user without identities is not
// an OAuth user and has the provider "email".
const QString emailProvider = QStringLiteral("email");

} // namespace

SupabaseAuthGateway::SupabaseAuthGateway(SupabaseSession &session)
    : m_session(session)
{ }

QUrl SupabaseAuthGateway::authCallbackURL()
{
    // Built on the first call and kept; callers get a copy.
    static const QUrl address = AuthCallback::address();
    return address;
}

QCoro::Task<ServiceResult<Done>> SupabaseAuthGateway::signIn(QString email, QString password)
{
    logLine(QStringLiteral("🔐"), QStringLiteral("Attempting to sign in with email: ") + escapedForLog(email));
    // The returned session is used here only for the outcome and the logged address; the caller
    // learns just success or the error.
    const auto session = co_await m_session.auth()->signInWithPassword(email, password);
    if (!session) {
        logLine(QStringLiteral("❌"), QStringLiteral("Sign in error: ") + escapedForLog(session.error().description()));
        co_return ServiceError(session.error());
    }
    logLine(QStringLiteral("✅"),
            QStringLiteral("Sign in successful for user: ")
                + escapedForLog(session.value().user.email.value_or(QStringLiteral("unknown"))));
    co_return Done{};
}

QCoro::Task<ServiceResult<AuthUser>> SupabaseAuthGateway::signUp(QString email, QString password,
                                                                 std::optional<QString> displayName)
{
    logLine(QStringLiteral("📝"), QStringLiteral("Attempting to sign up with email: ") + escapedForLog(email));
    // Stored as typed: a name of blanks is still a name.
    const bool hasDisplayName = displayName && !displayName->isEmpty();
    QJsonObject metadata;
    // Without a name the metadata stays an empty object, so no display_name key is sent at all.
    if (hasDisplayName)
        metadata.insert(QLatin1String("display_name"), *displayName);

    const auto answer = co_await m_session.auth()->signUp(email, password, metadata);
    if (!answer) {
        logLine(QStringLiteral("❌"), QStringLiteral("Sign up error: ") + escapedForLog(answer.error().description()));
        co_return ServiceError(answer.error());
    }
    const AuthUser &user = answer.value().user;
    // Both branches are a success to the caller, who has to look at emailConfirmedAt to know
    // whether the user must still confirm.
    if (!user.emailConfirmedAt)
        logLine(QStringLiteral("📧"),
                QStringLiteral("Sign up successful - email confirmation required for: ") + escapedForLog(email));
    else
        logLine(QStringLiteral("✅"), QStringLiteral("Sign up successful for user: ") + escapedForLog(email));
    if (hasDisplayName)
        logLine(QStringLiteral("✅"),
                QStringLiteral("Display name '") + escapedForLog(*displayName)
                    + QStringLiteral("' stored in auth metadata"));
    co_return user;
}

QCoro::Task<ServiceResult<QUrl>> SupabaseAuthGateway::signInWithGoogle()
{
    logLine(QStringLiteral("🔐"), QStringLiteral("Initiating OAuth sign in with provider: google"));
    const auto address = co_await m_session.auth()->oauthSignInUrl(QStringLiteral("google"));
    if (!address)
        co_return ServiceError(address.error());
    logLine(QStringLiteral("✅"), QStringLiteral("OAuth URL generated: ") + escapedForLog(address.value().toString()));
    co_return address.value();
}

QCoro::Task<ServiceResult<AuthFlow>> SupabaseAuthGateway::handleAuthCallback(QUrl url)
{
    // The query and fragment carry the credentials.
    const QUrl shown = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    logLine(QStringLiteral("🔗"), QStringLiteral("Handling auth callback URL: ") + escapedForLog(shown.toString()));
    // The full url goes to the auth client, which needs the code in its query; the shortened copy
    // serves the log only.
    const auto result = co_await m_session.auth()->sessionFromCallback(url);
    if (!result) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("OAuth callback error: ") + escapedForLog(result.error().description()));
        co_return ServiceError(result.error());
    }
    logLine(QStringLiteral("✅"), QStringLiteral("OAuth callback handled successfully"));
    // The flow lets the caller tell a finished Google sign-in from a password recovery, which
    // still needs a new password through updatePassword.
    co_return result.value().flow;
}

QCoro::Task<ServiceResult<Done>> SupabaseAuthGateway::updatePassword(QString newPassword)
{
    logLine(QStringLiteral("🔑"), QStringLiteral("Attempting to update password"));
    const auto updated = co_await m_session.auth()->updatePassword(newPassword);
    if (!updated) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Password update error: ") + escapedForLog(updated.error().description()));
        co_return ServiceError(updated.error());
    }
    logLine(QStringLiteral("✅"), QStringLiteral("Password updated successfully"));
    co_return Done{};
}

QCoro::Task<ServiceResult<Done>> SupabaseAuthGateway::sendPasswordReset(QString email)
{
    logLine(QStringLiteral("📧"), QStringLiteral("Sending password reset email to: ") + escapedForLog(email));
    // Success here means that the request for the e-mail went through; the password itself is
    // unchanged until the recovery is completed.
    const auto sent = co_await m_session.auth()->resetPasswordForEmail(email);
    if (!sent) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Password reset error: ") + escapedForLog(sent.error().description()));
        co_return ServiceError(sent.error());
    }
    logLine(QStringLiteral("✅"), QStringLiteral("Password reset email sent"));
    co_return Done{};
}

QCoro::Task<ServiceResult<Done>> SupabaseAuthGateway::signOut()
{
    // Either wait below may outlast the session, so it is reached through this guarded pointer and
    // tested after each one; m_session itself would dangle.
    const QPointer<SupabaseSession> session(&m_session);
    // Channels are left while their token is still good.
    co_await session->stopRealtime();
    if (!session)
        co_return ServiceError::cancelled();
    const auto signedOut = co_await session->auth()->signOut();
    // A session that vanished during the call gives the cancelled error, whatever the server
    // answered.
    if (!session)
        co_return ServiceError::cancelled();
    if (!signedOut) {
        // Converted before logging, so the log line and the caller carry the same error.
        const ServiceError error(signedOut.error());
        logLine(QStringLiteral("❌"), QStringLiteral("Sign out error: ") + escapedForLog(error.localizedDescription()));
        co_return error;
    }
    logLine(QStringLiteral("✅"), QStringLiteral("Signed out successfully"));
    co_return Done{};
}

QCoro::Task<std::optional<QString>> SupabaseAuthGateway::currentUserId()
{
    // Answers without waiting; it is a coroutine only to fit the interface.
    return m_session.getCurrentUserId();
}

QCoro::Task<bool> SupabaseAuthGateway::isOAuthUser()
{
    const std::optional<AuthUser> user = co_await m_session.getCurrentUser();
    if (!user)
        co_return false;
    // One identity from another provider is enough, wherever it stands in the list. With "email"
    // first and "google" second this gives true, while getAuthProvider gives "email".
    for (const AuthIdentity &identity : user->identities) {
        if (identity.provider != emailProvider)
            co_return true;
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> SupabaseAuthGateway::getAuthProvider()
{
    const std::optional<AuthUser> user = co_await m_session.getCurrentUser();
    if (!user)
        co_return std::nullopt;
    // Only the first identity counts, so the order of the list decides the answer for a user with
    // several.
    if (!user->identities.isEmpty())
        co_return user->identities.first().provider;
    co_return emailProvider;
}

} // namespace wenu
