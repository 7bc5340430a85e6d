/*
 * Turns application switches during a work session into warnings and, if the user stays, into
 * stored distraction rows. A distracting switch starts a countdown; when it runs out,
 * logDistraction opens a row, and a later switch closes it with its length. Because reads and
 * writes suspend, counters mark what has become stale: m_switchGeneration for switches,
 * m_addressReads for address reads and m_distractionEpoch for the distraction a pending row
 * belongs to. Times are offsets into the work session, not clock times.
 */
#include "state/focus/DistractionGuard.h"

#include "state/focus/DistractionRows.h"
#include "state/focus/PublishedField.h"

#include <QPointer>

namespace wenu {

namespace {

constexpr Clock::Duration countdownStep{1000};

} // namespace

DistractionGuard::DistractionGuard(FocusSession &session, DistractionRowStore &store, FocusSettings &settings,
                                   BrowserURLService &browserURLService, InputActivityMonitor &inputActivity,
                                   AccessibilityTrust &accessibilityTrust, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_store(store)
    , m_settings(settings)
    , m_browserURLService(browserURLService)
    , m_inputActivity(inputActivity)
    , m_accessibilityTrust(accessibilityTrust)
    , m_clock(clock)
{ }

void DistractionGuard::setShowingWarning(bool value)
{
    publish(this, m_isShowingDistractionWarning, value, &DistractionGuard::isShowingDistractionWarningChanged);
}

void DistractionGuard::setCountdown(qint64 value)
{
    publish(this, m_distractionCountdown, value, &DistractionGuard::distractionCountdownChanged);
}

void DistractionGuard::setSourceName(const QString &value)
{
    publish(this, m_distractionSourceName, value, &DistractionGuard::distractionSourceNameChanged);
}

void DistractionGuard::setActivelyDistracted(bool value)
{
    publish(this, m_isActivelyDistracted, value, &DistractionGuard::isActivelyDistractedChanged);
}

void DistractionGuard::setActiveDistraction(const std::optional<WorkSessionDistraction> &row, qint64 startTime)
{
    // Set before publishing, so a slot of activeDistractionChanged already finds the start time
    // that goes with the row.
    m_distractionStartTime = startTime;
    publish(this, m_activeDistraction, row, &DistractionGuard::activeDistractionChanged);
}

QCoro::Task<> DistractionGuard::handleAppSwitch(RunningAppInfo app)
{
    // A newer switch or stopTracking raises the member, and this call then gives up after its
    // await.
    const quint64 generation = ++m_switchGeneration;
    const AppCategory category = m_settings.categorizeApp(app.bundleIdentifier);
    QString sourceName = app.localizedName;
    bool blockedSite = false;

    const bool isBrowser = BrowserURLService::isSupportedBrowser(app.bundleIdentifier);
    if (isBrowser) {
        startBrowserURLMonitoring(app);
        const quint64 read = ++m_addressReads;
        QPointer<DistractionGuard> self(this);
        const std::optional<QString> address = co_await m_browserURLService.currentURL(app);
        // self comes first, because the generation is a member and cannot be read once the guard
        // is gone.
        if (!self || generation != m_switchGeneration)
            co_return;
        // If another read began meanwhile, this address is ignored; the switch is then judged by
        // the application's category alone.
        if (address && read == m_addressReads) {
            m_lastCheckedURL = address;
            if (const std::optional<QString> pattern = matchDistractionURL(*address)) {
                sourceName = *pattern;
                blockedSite = true;
            }
        }
    } else {
        stopBrowserURLMonitoring();
    }

    const bool distracting = category == AppCategory::distraction || blockedSite;
    if (distracting && m_session.isWorkSessionActive()) {
        // Must be read before warnAbout, which resets m_isActivelyDistracted. A move from one
        // distraction to another thus ends the first row while the new countdown runs.
        const bool closeOpenRow = m_isActivelyDistracted && m_activeDistraction;
        warnAbout(sourceName);
        if (closeOpenRow)
            closeActiveDistraction();
        co_return;
    }

    cancelCountdown();
    // Tells a logDistraction still waiting for the store that its distraction is over, so it
    // closes the row on arrival.
    ++m_distractionEpoch;
    setShowingWarning(false);
    setCountdown(countdownSeconds);
    if (m_activeDistraction)
        endActiveDistraction();
}

void DistractionGuard::warnAbout(const QString &sourceName)
{
    setShowingWarning(true);
    setCountdown(countdownSeconds);
    // The user counts as distracted only after the countdown has run out.
    setActivelyDistracted(false);
    setSourceName(sourceName);
    startDistractionCountdown(sourceName);
}

void DistractionGuard::cancelCountdown()
{
    if (m_distractionTimer)
        m_distractionTimer->cancel();
    m_distractionTimer.reset();
}

void DistractionGuard::startDistractionCountdown(const QString &sourceName)
{
    cancelCountdown();
    // Each countdown is a new distraction; a row still being stored for the previous one no longer
    // matches the epoch.
    ++m_distractionEpoch;
    m_countdownStep = 0;
    setCountdown(countdownSeconds);
    m_distractionTimer = m_clock.repeating(countdownStep, this, [this, sourceName] { onCountdownTick(sourceName); });
}

void DistractionGuard::onCountdownTick(const QString &sourceName)
{
    ++m_countdownStep;
    // If countdownSeconds were 5, ticks one to four would show 4, 3, 2 and 1, and the fifth would
    // show 0 and log the distraction.
    if (m_countdownStep < countdownSeconds) {
        setCountdown(countdownSeconds - m_countdownStep);
        return;
    }
    cancelCountdown();
    setCountdown(0);
    setActivelyDistracted(true);
    logDistraction(QStringLiteral("Switched to ") + sourceName);
}

void DistractionGuard::dismissDistractionWarning()
{
    cancelCountdown();
    // Affects a row still being stored, which will be closed at once. A row that is already open
    // is not closed here.
    ++m_distractionEpoch;
    setShowingWarning(false);
    setActivelyDistracted(false);
    setCountdown(countdownSeconds);
    setSourceName(QString());
}

void DistractionGuard::stopTracking()
{
    // Makes a handleAppSwitch that is waiting for an address return without raising a warning.
    ++m_switchGeneration;
    m_lastDistractionEnd = 0;
    cancelCountdown();
    setShowingWarning(false);
    setCountdown(countdownSeconds);
    stopBrowserURLMonitoring();
}

QCoro::Task<> DistractionGuard::logDistraction(QString description)
{
    const std::optional<QString> sessionId = m_session.activeSessionId();
    if (!sessionId)
        co_return;
    // Offset and epoch are taken before the await, so the time the store needs does not shift the
    // start, and a change of epoch can be noticed afterwards.
    const qint64 offset = m_session.workSessionElapsed();
    const quint64 epoch = m_distractionEpoch;
    QPointer<DistractionGuard> self(this);
    const std::optional<WorkSessionDistraction> row =
        co_await openDistractionRow(QPointer<QObject>(this), m_session, m_store, *sessionId, description, offset,
                                    QStringLiteral("Failed to log distraction: "));
    if (!self || !row)
        co_return;
    setActiveDistraction(row, offset);
    Q_EMIT distractionLogged(offset);
    // Tested again because a slot of distractionLogged may have destroyed the guard.
    if (!self)
        co_return;
    // The user moved on while the row was being stored: it ends now, not at
    // some later switch that would give it a length it never had.
    if (epoch != m_distractionEpoch)
        co_await closeActiveDistraction();
}

QCoro::Task<> DistractionGuard::endActiveDistraction()
{
    setShowingWarning(false);
    setActivelyDistracted(false);
    setCountdown(countdownSeconds);
    co_await closeActiveDistraction();
}

QCoro::Task<> DistractionGuard::closeActiveDistraction()
{
    if (!m_activeDistraction)
        co_return;
    // A copy, since the member is cleared before the write that needs the row.
    const WorkSessionDistraction row = *m_activeDistraction;
    // With a start at offset 120 and 165 elapsed now, the length is 45. It must be computed before
    // setActiveDistraction resets the start to 0.
    const qint64 length = m_session.workSessionElapsed() - m_distractionStartTime;
    m_lastDistractionEnd = m_session.workSessionElapsed();
    // Cleared before the write, so a row opened meanwhile is not cleared with it.
    setActiveDistraction(std::nullopt, 0);
    co_await closeDistractionRow(QPointer<QObject>(this), m_session, m_store, row, length,
                                 QStringLiteral("Failed to update distraction duration: "));
}

void DistractionGuard::forgetActiveDistraction()
{
    // Drops the open row without writing a length to the store; the new epoch also covers a row
    // whose storing has not finished.
    ++m_distractionEpoch;
    setActiveDistraction(std::nullopt, 0);
    setActivelyDistracted(false);
}

} // namespace wenu
