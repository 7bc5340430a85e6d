#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

struct SignedInUser
{
    std::optional<QString> email;

    bool operator==(const SignedInUser &) const = default;
};

// How the browser round trip that a callback address completed ended.
struct AuthCallbackOutcome
{
    enum class Flow { signIn, recovery };

    std::optional<Flow> flow; // none: failed
    QString error; // why it failed
    // It failed because the link expired, was used already or ends no round
    // trip of ours: only a new link helps.
    bool linkSpent = false;

    bool operator==(const AuthCallbackOutcome &) const = default;
};

// What the shell asks of the backend service and its realtime listeners.
class ShellBackend
{
public:
    virtual ~ShellBackend() = default;
    // The signed-in user; none without a session, with one that cannot be read
    // or with one that expires within 30 s.
    virtual QCoro::Task<std::optional<SignedInUser>> currentUser() = 0;
    // Exchanges the code of a callback address for a session. Only while one of
    // our own sign-in or recovery round trips is pending; any other address or
    // a code nobody asked for fails.
    virtual QCoro::Task<AuthCallbackOutcome> handleAuthCallback(QUrl url) = 0;
    // Marks the desktop app among the profile's connected apps.
    virtual QCoro::Task<> registerDesktopApp() = 0;
    virtual QCoro::Task<> startListening() = 0;
    // Starts the listeners when they are not running, rebuilds a channel that is not subscribed.
    virtual QCoro::Task<> ensureConnected() = 0;
    // Stop, a short pause, start.
    virtual QCoro::Task<> forceReconnect() = 0;
};

} // namespace wenu
