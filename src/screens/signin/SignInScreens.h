#pragma once

#include "base/Clock.h"

#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace wenu {

class LoginOverlayWidget;
class SignInBackend;
class UrlOpener;

namespace panel {
class ContentView;
}

// Builds the sign-in screens for the shell's login and password-reset slots,
// and carries what the rest of the program tells them about the browser flow.
class SignInScreens
{
public:
    struct Services
    {
        SignInBackend &backend;
        UrlOpener &browser;
        // Sets the application state's isAuthenticated.
        std::function<void()> markAuthenticated;
        // Makes sure the program's Google sign-in client exists before the
        // browser flow starts.
        std::function<void()> prepareGoogleSignIn;
        Clock &clock = Clock::current();
    };

    explicit SignInScreens(Services services);

    QWidget *loginPanel(panel::ContentView &view, QWidget *parent);
    QWidget *passwordReset(panel::ContentView &view, QWidget *parent);

    // A link came back from the browser and could not sign in.
    void authCallbackFailed(const QString &description, bool linkSpent);
    // The program is in front again.
    void programActivated(bool signedIn);
    // The system keyring's own unlock prompt opened or closed.
    void keyringPromptChanged(bool open);

private:
    Services m_services;
    QPointer<LoginOverlayWidget> m_login;
};

} // namespace wenu
