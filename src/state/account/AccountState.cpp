/*
 * Moves the account between signed out and profile loaded, and totals today's sessions into the
 * profile. Each change goes through publish, which stores the value before it signals.
 */
#include "state/account/AccountState.h"

#include "base/Log.h"

#include <QPointer>

namespace wenu {

AccountState::AccountState(WorkSessionStore &sessions, const StateContext &context, QObject *parent)
    : QObject(parent)
    , m_sessions(sessions)
    , m_context(context)
{ }

void AccountState::showLoadedProfile(const Profile &profile)
{
    // The profile goes first, so that a listener to isProfileLoadedChanged already reads the new
    // one.
    publish(this, m_profile, profile, &AccountState::profileChanged);
    publish(this, m_isProfileLoaded, true, &AccountState::isProfileLoadedChanged);
}

void AccountState::signOut()
{
    setIsAuthenticated(false);
    publish(this, m_profile, Profile{QString(), 0}, &AccountState::profileChanged);
    publish(this, m_isProfileLoaded, false, &AccountState::isProfileLoadedChanged);
}

QCoro::Task<> AccountState::refreshTodaysWork()
{
    QPointer<AccountState> self(this);
    const auto result = co_await m_sessions.fetchTodaysWorkSessions();
    if (!self)
        co_return;
    if (!result) {
        logLine(QString(),
                QStringLiteral("Failed to refresh today's work: ")
                    + escapedForLog(result.error().localizedDescription()));
        co_return;
    }
    const QDateTime now = m_context.clock.now();
    qint64 total = 0;
    for (const WorkSession &session : result.value()) {
        // A stored duration wins; otherwise whole seconds are counted, up to now for an open
        // session: 90500 ms gives 90.
        const qint64 seconds = session.durationSeconds
            ? *session.durationSeconds
            : session.startTime.msecsTo(session.endTime.value_or(now)) / 1000;
        if (seconds > 0)
            total += seconds;
    }
    // Copied only after the await, so that a profile published meanwhile is kept.
    Profile profile = m_profile;
    profile.workedSecondsToday = double(total);
    // Signals even when the total is unchanged.
    publish(this, m_profile, std::move(profile), &AccountState::profileChanged, Announce::always);
}

} // namespace wenu
