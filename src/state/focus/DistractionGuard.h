#pragma once

#include "base/Clock.h"
#include "platform/AccessibilityTrust.h"
#include "platform/InputActivityMonitor.h"
#include "state/focus/BrowserURLService.h"
#include "state/focus/DistractionRowStore.h"
#include "state/focus/FocusSession.h"
#include "state/focus/FocusSettings.h"
#include "state/focus/RunningAppInfo.h"

#include <QObject>

#include <optional>

namespace wenu {

// Notices a switch to a distracting application or blocked site during a work
// session, warns for five seconds and then logs the distraction until the user
// leaves it. States: calm; warning 5…1; distracted (counter 0, row open).
// Main thread only.
class DistractionGuard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        bool isShowingDistractionWarning READ isShowingDistractionWarning NOTIFY isShowingDistractionWarningChanged)
    Q_PROPERTY(qint64 distractionCountdown READ distractionCountdown NOTIFY distractionCountdownChanged)
    Q_PROPERTY(QString distractionSourceName READ distractionSourceName NOTIFY distractionSourceNameChanged)
    Q_PROPERTY(bool isActivelyDistracted READ isActivelyDistracted NOTIFY isActivelyDistractedChanged)

public:
    static constexpr qint64 countdownSeconds = 5;

    // Every reference must outlive the guard.
    DistractionGuard(FocusSession &session, DistractionRowStore &store, FocusSettings &settings,
                     BrowserURLService &browserURLService, InputActivityMonitor &inputActivity,
                     AccessibilityTrust &accessibilityTrust, Clock &clock, QObject *parent = nullptr);

    bool isShowingDistractionWarning() const { return m_isShowingDistractionWarning; }
    qint64 distractionCountdown() const { return m_distractionCountdown; }
    const QString &distractionSourceName() const { return m_distractionSourceName; }
    bool isActivelyDistracted() const { return m_isActivelyDistracted; }
    const std::optional<WorkSessionDistraction> &activeDistraction() const { return m_activeDistraction; }
    qint64 distractionStartTime() const { return m_distractionStartTime; }
    // The session second at which this session's last distraction row closed; 0 before any.
    qint64 lastDistractionEnd() const { return m_lastDistractionEnd; }
    const std::optional<QString> &lastCheckedURL() const { return m_lastCheckedURL; }
    std::optional<QString> activeBrowserBundleId() const;

    // Judges a newly activated application.
    QCoro::Task<> handleAppSwitch(RunningAppInfo app);
    void startDistractionCountdown(const QString &sourceName);
    // Ends a warning or the distracted state; an open row stays open.
    void dismissDistractionWarning();
    // Ends what tracking started here: the countdown, the warning and browser monitoring.
    void stopTracking();

    // The distraction log: "Switched to …" rows.
    QCoro::Task<> logDistraction(QString description);
    QCoro::Task<> endActiveDistraction();
    QCoro::Task<> closeActiveDistraction();
    // Forgets the open row without writing, and that the user is in it (the session was reset).
    void forgetActiveDistraction();

    // Browser monitoring while a supported browser is in front.
    void startBrowserURLMonitoring(const RunningAppInfo &browser);
    void stopBrowserURLMonitoring();
    void scheduleBrowserURLCheck();
    QCoro::Task<> checkBrowserURL(RunningAppInfo browser);
    std::optional<QString> matchDistractionURL(const QString &address) const;

Q_SIGNALS:
    void isShowingDistractionWarningChanged();
    void distractionCountdownChanged();
    void distractionSourceNameChanged();
    void isActivelyDistractedChanged();
    void activeDistractionChanged();
    // A distraction row was stored, open from that session second on.
    void distractionLogged(qint64 offset);

private:
    void setShowingWarning(bool value);
    void setCountdown(qint64 value);
    void setSourceName(const QString &value);
    void setActivelyDistracted(bool value);
    void setActiveDistraction(const std::optional<WorkSessionDistraction> &row, qint64 startTime);
    // Shows a fresh warning for sourceName and starts its countdown.
    void warnAbout(const QString &sourceName);
    void cancelCountdown();
    void onCountdownTick(const QString &sourceName);

    FocusSession &m_session;
    DistractionRowStore &m_store;
    FocusSettings &m_settings;
    BrowserURLService &m_browserURLService;
    InputActivityMonitor &m_inputActivity;
    AccessibilityTrust &m_accessibilityTrust;
    Clock &m_clock;

    bool m_isShowingDistractionWarning = false;
    qint64 m_distractionCountdown = countdownSeconds;
    QString m_distractionSourceName;
    bool m_isActivelyDistracted = false;
    std::optional<WorkSessionDistraction> m_activeDistraction;
    qint64 m_distractionStartTime = 0;
    qint64 m_lastDistractionEnd = 0;
    Clock::TimerPtr m_distractionTimer;
    int m_countdownStep = 0;

    std::optional<RunningAppInfo> m_activeBrowser;
    std::optional<QString> m_lastCheckedURL;
    QMetaObject::Connection m_inputConnection;
    Clock::TimerPtr m_urlCheckDebounceTask;

    // Answers that arrive after the situation moved on are dropped: a switch,
    // or the end of tracking, makes earlier address reads stale, and a newer
    // read makes an older one stale.
    quint64 m_switchGeneration = 0;
    quint64 m_addressReads = 0;
    // Moves away from the current distraction; a row still being stored when
    // this changes is closed as soon as it arrives.
    quint64 m_distractionEpoch = 0;
};

} // namespace wenu
