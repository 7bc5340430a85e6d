/*
 * Holds the account's observable state: each setter hands its field and signal to publish, which
 * stores the value and then signals. Setting an equal value again signals nothing for the flags
 * and the error message. The profile has no setter of its own; it changes through
 * showLoadedProfile, signOut and refreshTodaysWork, which also need the two references taken at
 * construction.
 */
#pragma once

#include "backend/api/WorkSessionStore.h"
#include "state/core/Published.h"
#include "state/core/StateContext.h"

#include "model/Profile.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// Who is signed in, the profile with today's worked time, the data load's
// progress and the error message the alert shows. Main thread only.
class AccountState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated WRITE setIsAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(bool isCheckingSession READ isCheckingSession WRITE setIsCheckingSession NOTIFY isCheckingSessionChanged)
    Q_PROPERTY(bool isProfileLoaded READ isProfileLoaded NOTIFY isProfileLoadedChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    // sessions and context are kept by reference, so both must outlive this object.
    AccountState(WorkSessionStore &sessions, const StateContext &context, QObject *parent = nullptr);

    bool isAuthenticated() const { return m_isAuthenticated; }
    bool isCheckingSession() const { return m_isCheckingSession; }
    const Profile &profile() const { return m_profile; }
    bool isProfileLoaded() const { return m_isProfileLoaded; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    void setIsAuthenticated(bool value)
    {
        publish(this, m_isAuthenticated, value, &AccountState::isAuthenticatedChanged);
    }
    void setIsCheckingSession(bool value)
    {
        publish(this, m_isCheckingSession, value, &AccountState::isCheckingSessionChanged);
    }
    // Passing std::nullopt clears the message.
    void setErrorMessage(const std::optional<QString> &value)
    {
        publish(this, m_errorMessage, value, &AccountState::errorMessageChanged);
    }

    // Also marks the profile as loaded; isAuthenticated is left as it is.
    void showLoadedProfile(const Profile &profile);
    // Signed out: no user, no profile.
    void signOut();
    void setIsLoading(bool value) { publish(this, m_isLoading, value, &AccountState::isLoadingChanged); }

    // Sums today's sessions into the profile's worked time; a failure is only logged.
    QCoro::Task<> refreshTodaysWork();

Q_SIGNALS:
    void isAuthenticatedChanged();
    void isCheckingSessionChanged();
    // Also emitted after every successful refreshTodaysWork, even if the worked time stayed the
    // same.
    void profileChanged();
    void isProfileLoadedChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    WorkSessionStore &m_sessions;
    const StateContext &m_context;

    bool m_isAuthenticated = false;
    // Starts true, unlike the other flags, and stays so until setIsCheckingSession(false) is
    // called.
    bool m_isCheckingSession = true;
    // The same empty profile that signOut puts back.
    Profile m_profile{QString(), 0};
    bool m_isProfileLoaded = false;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
};

} // namespace wenu
