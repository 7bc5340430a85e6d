#pragma once

#include "base/Clock.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>

namespace wenu {

class ShellBackend;
class ShellState;

// Routes URLs opened with the program: Google sign-in callbacks to the Google
// client, our sign-in and recovery callbacks to the backend, nothing else.
class DeepLinkRouter : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(const QUrl &)> handleGoogleCallback;
        std::function<void()> bringAppToFront;
    };

    DeepLinkRouter(ShellBackend &backend, ShellState &state, QString googleScheme, Hooks hooks,
                   Clock &clock = Clock::current(), QObject *parent = nullptr);

    QCoro::Task<> handleDeepLink(QUrl url);
    void handlePasswordRecovery();

Q_SIGNALS:
    // A sign-in or recovery callback could not be turned into a session;
    // linkSpent: its link expired or was used already.
    void authCallbackFailed(const QString &description, bool linkSpent);

private:
    ShellBackend &m_backend;
    ShellState &m_state;
    QString m_googleScheme;
    Hooks m_hooks;
    Clock &m_clock;
};

} // namespace wenu
