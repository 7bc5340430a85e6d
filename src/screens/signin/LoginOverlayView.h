#pragma once

#include "base/Clock.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {

struct AuthUser;
class ServiceError;
class SignInBackend;
class UrlOpener;

// The sign-in overlay's logic: e-mail sign-in and account creation on one form
// with live validation, the backend-error map, and Google sign-in through the
// browser. Widgets show it and forward input; it decides everything. Main
// thread only.
class LoginOverlayView : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        SignInBackend &backend;
        UrlOpener &browser;
        // Sets the application state's isAuthenticated: the overlay goes away.
        std::function<void()> markAuthenticated;
        // Makes sure the Google sign-in service exists before the browser flow.
        std::function<void()> prepareGoogleSignIn;
        Clock &clock = Clock::current();
    };

    // An abandoned browser flow frees the Google button after this long.
    static constexpr Clock::Duration googleTimeout = std::chrono::minutes(2);
    static inline const QString spentLinkMessage =
        QStringLiteral("This link has expired or was already used. Please request a new one.");
    static inline const QString linkFailedMessage = QStringLiteral("The link could not sign you in. Please try again.");
    static inline const QString mismatchMessage = QStringLiteral("Passwords do not match");

    explicit LoginOverlayView(Services services, QObject *parent = nullptr);

    QString email() const { return m_email; }
    QString password() const { return m_password; }
    QString confirmPassword() const { return m_confirmPassword; }
    QString displayName() const { return m_displayName; }
    void setEmail(const QString &text);
    void setPassword(const QString &text);
    void setConfirmPassword(const QString &text);
    void setDisplayName(const QString &text);

    bool isSignUpMode() const { return m_isSignUpMode; }
    bool showForgotPassword() const { return m_showForgotPassword; }
    void setShowForgotPassword(bool show);
    bool isLoading() const { return m_isLoading; }
    bool isGoogleLoading() const { return m_isGoogleLoading; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    std::optional<QString> successMessage() const { return m_successMessage; }
    // While a sign-in, an account creation or a Google start waits for the
    // person to unlock the system keyring.
    std::optional<QString> keyringWaitMessage() const;

    // The primary button's enabling rule.
    bool isFormValid() const;
    // Why a new account cannot be created yet, said under the confirmation:
    // it differs from the password. None before anything is confirmed.
    std::optional<QString> confirmationMismatch() const;
    bool canSubmit() const { return !m_isLoading && isFormValid(); }
    bool canStartGoogle() const { return !m_isLoading && !m_isGoogleLoading; }

    // The primary button: signs up in sign-up mode, else signs in.
    void submit();
    QCoro::Task<> signIn();
    QCoro::Task<> signUp();
    void handleSignUpResult(const AuthUser &user);
    // The Google button: opens the backend's Google page in the browser.
    QCoro::Task<> signInWithGoogle();
    // The mode link.
    void toggleMode();

    // A link came back to the program and could not sign in: the reason shows
    // in the error row and the Google button is usable again. linkSpent: the
    // link expired or was used already.
    void authCallbackFailed(const QString &description, bool linkSpent);
    // The program is in front again; without a session the browser flow was
    // given up, so the button is usable again.
    void programActivated(bool signedIn);
    // The keyring's own unlock prompt opened or closed.
    void setWaitingForKeyring(bool waiting);

    // Height of the overlay for a main screen whose visible frame is this tall
    // (none: no main screen).
    static int overlayHeight(std::optional<int> visibleFrameHeight);

Q_SIGNALS:
    void changed();

private:
    // The Google page was handed to the browser and nothing came back yet.
    bool isInBrowser() const;
    void setLoading(bool loading);
    void setGoogleLoading(bool loading);
    void setMessages(std::optional<QString> error, std::optional<QString> success);
    // The overlay's words for a failed sign-in or account creation.
    static QString failureText(const ServiceError &error);

    Services m_services;
    QString m_email;
    QString m_password;
    QString m_confirmPassword;
    QString m_displayName;
    bool m_isSignUpMode = false;
    bool m_showForgotPassword = false;
    bool m_isLoading = false;
    bool m_isGoogleLoading = false;
    bool m_waitingForKeyring = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_successMessage;
    Clock::TimerPtr m_googleTimeout;
};

} // namespace wenu
