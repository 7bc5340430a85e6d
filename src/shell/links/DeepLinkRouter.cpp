/*
 * Takes an opened address, finds its route and carries a sign-in or recovery callback through to a
 * signed-in state. The backend exchanges the address, the current user is fetched, the state is
 * updated, and then the desktop app is registered and listening starts. A failed exchange ends in
 * authCallbackFailed; a missing user ends the run without a signal.
 */
#include "shell/links/DeepLinkRouter.h"

#include "base/Log.h"
#include "shell/links/DeepLink.h"
#include "shell/startup/ShellBackend.h"
#include "shell/startup/ShellState.h"

#include <QPointer>

namespace wenu {

// The backend, the state and the clock are kept as references and must outlive the router.
DeepLinkRouter::DeepLinkRouter(ShellBackend &backend, ShellState &state, QString googleScheme, Hooks hooks,
                               Clock &clock, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_state(state)
    , m_googleScheme(std::move(googleScheme))
    , m_hooks(std::move(hooks))
    , m_clock(clock)
{ }

// The address is taken by value because the coroutine can still need it after the caller's own has
// gone.
QCoro::Task<> DeepLinkRouter::handleDeepLink(QUrl url)
{
    // The router may be destroyed while the coroutine is suspended, so this pointer is tested
    // after a wait before members are used again.
    QPointer<DeepLinkRouter> self(this);
    logLine(QStringLiteral("🔗"), QStringLiteral("Received deep link: ") + deepLinkLogText(url));
    const DeepLinkRoute route = routeDeepLink(url, m_googleScheme);
    switch (route.kind) {
    case DeepLinkRoute::Kind::googleCallback:
        logLine(QStringLiteral("🔑"), QStringLiteral("Google Sign-In callback detected"));
        // Either hook may be unset, and calling an empty std::function throws.
        if (m_hooks.handleGoogleCallback)
            m_hooks.handleGoogleCallback(url);
        if (m_hooks.bringAppToFront)
            m_hooks.bringAppToFront();
        co_return;
    case DeepLinkRoute::Kind::unknownScheme:
        logLine(QStringLiteral("⚠️"),
                QStringLiteral("Unknown URL scheme: ")
                    + (url.scheme().isEmpty() ? QStringLiteral("nil") : escapedForLog(url.scheme())));
        co_return;
    case DeepLinkRoute::Kind::otherAppLink:
        logLine(QStringLiteral("⚠️"),
                QStringLiteral("Ignoring deep link that is not a sign-in or recovery callback"));
        co_return;
    case DeepLinkRoute::Kind::authCallback: break;
    }

    if (route.saysRecovery)
        logLine(QStringLiteral("🔑"),
                QStringLiteral("Password recovery link detected - will show password reset modal after auth"));
    const AuthCallbackOutcome outcome = co_await m_backend.handleAuthCallback(url);
    if (!self)
        co_return;
    if (!outcome.flow) {
        logLine(QStringLiteral("❌"), QStringLiteral("Deep link handling error: ") + escapedForLog(outcome.error));
        Q_EMIT authCallbackFailed(outcome.error, outcome.linkSpent);
        co_return;
    }
    const std::optional<SignedInUser> user = co_await m_backend.currentUser();
    // An exchange that leaves no current user stops here, with the state untouched and nothing
    // registered.
    if (!self || !user)
        co_return;
    // The client knows which round trip the code finished; a recovery address
    // need not say "type=recovery".
    if (route.saysRecovery || *outcome.flow == AuthCallbackOutcome::Flow::recovery) {
        handlePasswordRecovery();
    } else {
        logLine(QStringLiteral("✅"), QStringLiteral("OAuth authentication successful"));
        m_state.setAuthenticated(true);
    }
    co_await m_backend.registerDesktopApp();
    if (!self)
        co_return;
    // Nothing of the router is used after this wait, so no further test follows.
    co_await m_backend.startListening();
}

void DeepLinkRouter::handlePasswordRecovery()
{
    logLine(QStringLiteral("✅"), QStringLiteral("Recovery session established"));
    // Set before the sign-in, so whatever reacts to the authentication change can already find the
    // reset requested.
    m_state.setShowingPasswordReset(true);
    m_state.setAuthenticated(true);
    // Requests the reset again half a second later, which brings it back if a reaction to the
    // sign-in has cleared it.
    m_clock.singleShot(std::chrono::milliseconds(500), this, [this] {
        logLine(QStringLiteral("🔑"), QStringLiteral("Ensuring password reset modal is visible"));
        m_state.setShowingPasswordReset(true);
    });
}

} // namespace wenu
