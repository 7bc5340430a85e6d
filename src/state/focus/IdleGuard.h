#pragma once

#include "base/Clock.h"
#include "state/focus/DistractionGuard.h"
#include "state/focus/DistractionRowStore.h"
#include "state/focus/FocusSession.h"
#include "state/focus/FocusSettings.h"

#include <QObject>

#include <functional>
#include <optional>

namespace wenu {

// Notices a user who has given no input for 27 seconds during a work session,
// warns 3, 2, 1 and then logs an "Idle" row dated back to the last input,
// closed when input comes back. States: present; warning 3…1; idle.
// A second is lost once: the row starts no earlier than the last app
// distraction ended, and ends where an app distraction is logged.
// Main thread only.
class IdleGuard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isShowingIdleWarning READ isShowingIdleWarning NOTIFY isShowingIdleWarningChanged)
    Q_PROPERTY(qint64 idleCountdown READ idleCountdown NOTIFY idleCountdownChanged)
    Q_PROPERTY(bool isActivelyIdle READ isActivelyIdle NOTIFY isActivelyIdleChanged)

public:
    using IdleSecondsSource = std::function<std::optional<double>()>;

    static constexpr qint64 warningSeconds = 3;
    static constexpr double backThreshold = 3.0;
    static constexpr double warningThreshold = 27.0;

    // idleSeconds absent means nothing is known: the user counts as present.
    // Every reference must outlive the guard.
    IdleGuard(FocusSession &session, DistractionRowStore &store, FocusSettings &settings,
              const DistractionGuard &distraction, IdleSecondsSource idleSeconds, Clock &clock,
              QObject *parent = nullptr);

    bool isShowingIdleWarning() const { return m_isShowingIdleWarning; }
    qint64 idleCountdown() const { return m_idleCountdown; }
    bool isActivelyIdle() const { return m_isActivelyIdle; }
    bool idleAlreadyLogged() const { return m_idleAlreadyLogged; }
    const std::optional<WorkSessionDistraction> &activeIdleDistraction() const { return m_activeIdleDistraction; }
    qint64 idleDistractionStartTime() const { return m_idleDistractionStartTime; }
    bool isChecking() const { return bool(m_idleCheckTimer); }

    void startIdleTracking();
    void stopIdleTracking();
    void checkIdle();
    void cancelIdleWarning();
    QCoro::Task<> logIdleDistraction(qint64 idleSeconds);
    QCoro::Task<> endIdleDistraction();
    // Input came (as the desktop reports it): while tracking, the user is back
    // at once, as a check that saw it would find, without waiting for one.
    void noticeInput();
    // Forgets the open row without writing, and that the user is in it (the session was reset).
    void forgetActiveIdleDistraction();

Q_SIGNALS:
    void isShowingIdleWarningChanged();
    void idleCountdownChanged();
    void isActivelyIdleChanged();
    void activeIdleDistractionChanged();

private:
    void setShowingWarning(bool value);
    void setCountdown(qint64 value);
    void setActivelyIdle(bool value);
    void setActiveIdleDistraction(const std::optional<WorkSessionDistraction> &row, qint64 startTime);
    double measuredIdleSeconds() const;
    void onWarningStep();
    // Hides the warning and the idle state.
    void hideIdleState();
    // Closes the open row (or the one being stored, once it is) as ending at
    // that session second; the shown state is left alone.
    QCoro::Task<> closeIdleRowAt(qint64 endsAt);
    // The user is present: the idle period (logged, or being logged) ends now.
    void userIsBack();
    // An app distraction was logged at offset: the idle period ends there.
    void yieldToDistraction(qint64 offset);
    static void cancel(Clock::TimerPtr &timer);

    FocusSession &m_session;
    DistractionRowStore &m_store;
    FocusSettings &m_settings;
    const DistractionGuard &m_distraction;
    IdleSecondsSource m_idleSeconds;
    Clock &m_clock;

    bool m_isShowingIdleWarning = false;
    qint64 m_idleCountdown = warningSeconds;
    bool m_isActivelyIdle = false;
    bool m_idleAlreadyLogged = false;
    std::optional<WorkSessionDistraction> m_activeIdleDistraction;
    qint64 m_idleDistractionStartTime = 0;
    // The "Idle" row is being stored; where it ends, when the period ended meanwhile.
    bool m_isLoggingIdleRow = false;
    std::optional<qint64> m_pendingRowEndsAt;
    Clock::TimerPtr m_idleCheckTimer;
    Clock::TimerPtr m_idleWarningTimer;
    int m_warningStep = 0;
};

} // namespace wenu
