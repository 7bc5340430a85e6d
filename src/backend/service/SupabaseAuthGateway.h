#pragma once

#include "backend/api/AuthGateway.h"
#include "backend/auth/PkceFlow.h"

#include <QUrl>

namespace wenu {

class SupabaseSession;

// Sign-in, sign-up, the browser round trips, password changes and sign-out
// over the session's auth client. Log lines carry e-mail addresses, never a
// password, token or code.
class SupabaseAuthGateway : public AuthGateway
{
public:
    // session must outlive the gateway.
    explicit SupabaseAuthGateway(SupabaseSession &session);

    // "wenudesktop://auth/callback": the redirect of the Google sign-in and of
    // the password-reset e-mail.
    static QUrl authCallbackURL();

    QCoro::Task<ServiceResult<Done>> signIn(QString email, QString password) override;
    // displayName goes into the user metadata when given and not empty. The
    // user's emailConfirmedAt is absent while a confirmation e-mail is pending.
    QCoro::Task<ServiceResult<AuthUser>> signUp(QString email, QString password,
                                                std::optional<QString> displayName) override;
    // The address to open in the browser; the sign-in completes in handleAuthCallback.
    QCoro::Task<ServiceResult<QUrl>> signInWithGoogle();
    // Completes a Google sign-in or a password recovery started here, and says
    // which; only authCallbackURL() with a code, while a round trip of ours is pending.
    QCoro::Task<ServiceResult<AuthFlow>> handleAuthCallback(QUrl url);
    QCoro::Task<ServiceResult<Done>> updatePassword(QString newPassword) override;
    QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString email) override;
    // Stops realtime, then ends every session of the user. The local session is
    // removed even when the server call fails; that failure is still reported.
    QCoro::Task<ServiceResult<Done>> signOut() override;
    QCoro::Task<std::optional<QString>> currentUserId() override;
    // True when an identity of the user has another provider than "email".
    QCoro::Task<bool> isOAuthUser();
    // The first identity's provider, "email" without identities, nothing when signed out.
    QCoro::Task<std::optional<QString>> getAuthProvider();

private:
    SupabaseSession &m_session;
};

} // namespace wenu
