/*
 * Follows the address shown by the browser in front and turns a blocked site into a warning. Input
 * activity restarts a debounce timer; when it fires, checkBrowserURL reads the address and matches
 * it against the settings. A match starts or renews a warning, and any other address ends the
 * warning and the open row. Stopping clears the browser, the timer and the last address together.
 */
#include "state/focus/DistractionGuard.h"

#include "base/Log.h"
#include "state/focus/BlockedSiteMatch.h"

#include <QPointer>

namespace wenu {

namespace {

// One read per pause in the user's typing or clicking.
constexpr Clock::Duration urlCheckDebounce{500};

} // namespace

std::optional<QString> DistractionGuard::activeBrowserBundleId() const
{
    if (!m_activeBrowser)
        return std::nullopt;
    return m_activeBrowser->bundleIdentifier;
}

std::optional<QString> DistractionGuard::matchDistractionURL(const QString &address) const
{
    return matchBlockedSite(address, m_settings.distractionURLs());
}

void DistractionGuard::startBrowserURLMonitoring(const RunningAppInfo &browser)
{
    stopBrowserURLMonitoring();
    // Set before the permission test, so activeBrowserBundleId names the browser even when input
    // is not watched.
    m_activeBrowser = browser;
    if (!m_accessibilityTrust.isTrusted()) {
        logLine(QStringLiteral("⚠️"), QStringLiteral("AppState"),
                QStringLiteral("Skipping browser URL monitoring - accessibility permission not granted"));
        return;
    }
    m_inputConnection = connect(&m_inputActivity, &InputActivityMonitor::activity, this,
                                &DistractionGuard::scheduleBrowserURLCheck, Qt::QueuedConnection);
    m_inputActivity.start();
}

void DistractionGuard::stopBrowserURLMonitoring()
{
    // The connection also records that the monitor was started, so each start is paired with one
    // stop and a repeated call stops nothing.
    if (m_inputConnection) {
        disconnect(m_inputConnection);
        m_inputConnection = {};
        m_inputActivity.stop();
    }
    if (m_urlCheckDebounceTask)
        m_urlCheckDebounceTask->cancel();
    m_urlCheckDebounceTask.reset();
    m_activeBrowser.reset();
    m_lastCheckedURL.reset();
}

void DistractionGuard::scheduleBrowserURLCheck()
{
    // Activity at 0, 200 and 400 ms leads to one check, at 900 ms.
    if (m_urlCheckDebounceTask)
        m_urlCheckDebounceTask->cancel();
    m_urlCheckDebounceTask = m_clock.singleShot(urlCheckDebounce, this, [this] {
        if (m_activeBrowser)
            checkBrowserURL(*m_activeBrowser);
    });
}

QCoro::Task<> DistractionGuard::checkBrowserURL(RunningAppInfo browser)
{
    if (!m_session.isWorkSessionActive())
        co_return;
    // Taken before the suspension and compared after it: if read 8 starts while read 7 is pending,
    // 7 is dropped whichever answers first.
    const quint64 generation = m_switchGeneration;
    const quint64 read = ++m_addressReads;
    QPointer<DistractionGuard> self(this);
    const std::optional<QString> address = co_await m_browserURLService.currentURL(browser);
    // self comes first because the other tests read members.
    if (!self || generation != m_switchGeneration || read != m_addressReads || !address)
        co_return;
    // Further input on the same page neither restarts a warning nor touches the row.
    if (m_lastCheckedURL == address)
        co_return;
    m_lastCheckedURL = address;

    const std::optional<QString> pattern = matchDistractionURL(*address);
    if (!pattern) {
        if (m_isShowingDistractionWarning)
            dismissDistractionWarning();
        if (m_activeDistraction)
            endActiveDistraction();
        co_return;
    }
    // Going straight from one blocked site to another gives the new one its own warning while the
    // old one's row is closed.
    if (*pattern != m_distractionSourceName && m_isActivelyDistracted && m_activeDistraction) {
        warnAbout(*pattern);
        closeActiveDistraction();
        co_return;
    }
    if (!m_isShowingDistractionWarning)
        warnAbout(*pattern);
}

} // namespace wenu
