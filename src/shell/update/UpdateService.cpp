/*
 * Checks the feed on a schedule or at the user's request and keeps the state the update prompt
 * reads. A check runs from runCheck through fetchFeed to applyFeed and ends in an update found,
 * none found or a failure, each of which emits changed(). Two flags divide the work:
 * m_checkInFlight covers any running check, m_isCheckingForUpdates one the user is waiting for.
 * Installing means handing the download address to a browser, and its failures share the path of
 * failed checks.
 */
#include "shell/update/UpdateService.h"

#include "base/Log.h"
#include "base/RequestWatchdog.h"
#include "shell/update/AppcastReader.h"
#include "shell/update/UrlOpener.h"
#include "shell/update/VersionOrder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace wenu {

namespace {

const QString tag = QStringLiteral("UpdateService");

// The description serves the log: with the codes and flags set here, userText() answers with a
// fixed text.
UpdateError networkError(QNetworkReply &reply)
{
    const QString description = reply.errorString();
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError: return {UpdateError::hostNotFound, false, description};
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError: return {UpdateError::cannotConnect, false, description};
    case QNetworkReply::TimeoutError: return {UpdateError::timedOut, false, description};
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError: return {UpdateError::offline, false, description};
    default:
        // HTTP statuses, refused redirects and the like: the feed is at fault.
        return {UpdateError::appcastInvalid, true, description};
    }
}

// Only a secure web address without credentials may go to the browser: the
// feed is outside input, and a download over plain http can be swapped on the way.
bool isDownloadAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() && url.scheme() == QLatin1String("https") && url.userInfo().isEmpty();
}

} // namespace

UpdateService::UpdateService(QNetworkAccessManager &network, UrlOpener &opener, Settings settings, Clock &clock,
                             QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_opener(opener)
    , m_clock(clock)
    , m_feedUrl(std::move(settings.feedUrl))
    , m_currentVersion(settings.currentVersion.isEmpty() ? QStringLiteral("1.0.0") : settings.currentVersion)
{
    logLine(QStringLiteral("🔄"), tag, QStringLiteral("Initialized with current version: ") + m_currentVersion);
}

bool UpdateService::shouldShowUpdatePrompt() const
{
    // A forced update ignores the dismissal, so the prompt stays up even though installUpdate sets
    // that flag.
    return m_isUpdateAvailable && (m_isForceUpdate || !m_dismissedForSession);
}

void UpdateService::start()
{
    if (m_feedUrl.isEmpty()) {
        logLine(QStringLiteral("ℹ️"), tag, QStringLiteral("No update feed configured - automatic checks are off"));
        return;
    }
    // A repeated start() would otherwise leave two schedules running.
    if (m_schedule)
        m_schedule->cancel();
    // A tick that falls into a running check is skipped, not queued; the next one comes a full
    // interval later.
    m_schedule = m_clock.repeating(checkInterval, this, [this] {
        if (!m_checkInFlight)
            runCheck();
    });
    if (!m_checkInFlight)
        runCheck();
}

void UpdateService::checkForUpdates()
{
    if (m_isCheckingForUpdates) {
        logLine(QStringLiteral("🔄"), tag, QStringLiteral("Already checking for updates"));
        return;
    }
    // Tells applyFeed that the user asked. It is set even when a background check is joined, and
    // each of the three outcomes clears it.
    m_isCheckingForUpdates = true;
    m_errorMessage.reset();
    Q_EMIT changed();
    logLine(QStringLiteral("🔄"), tag, QStringLiteral("Manually checking for updates..."));
    // A background check already under way answers for this one too.
    if (!m_checkInFlight)
        runCheck();
}

void UpdateService::installUpdate()
{
    // The launcher's verdict on the last press is still to come.
    if (m_isOpeningDownload)
        return;
    logLine(QStringLiteral("🔄"), tag, QStringLiteral("Installing update..."));
    m_isInstallingUpdate = true;
    m_downloadProgress = 0;
    m_errorMessage.reset();
    // Takes an optional prompt off the screen while the browser starts; applyCheckFailed brings it
    // back if that fails. The field is written directly because changed() follows anyway.
    m_dismissedForSession = true;
    Q_EMIT changed();

    // m_isInstallingUpdate has to be set by now, since it is what makes applyCheckFailed undo the
    // install state and show the prompt again.
    if (!m_isUpdateAvailable || !isDownloadAddress(m_downloadUrl)) {
        applyCheckFailed(
            {UpdateError::downloadUnavailable, true, QStringLiteral("The update has no download address")});
        return;
    }
    logLine(QStringLiteral("🔄"), tag,
            QStringLiteral("Will install update: ") + escapedForLog(m_latestVersion.value_or(QString())));
    openDownload(m_downloadUrl);
}

// The address is taken by value because a check finishing during the wait can replace or clear
// m_downloadUrl.
QCoro::Task<> UpdateService::openDownload(QUrl url)
{
    // The service can be destroyed while the launcher works; after the wait no member may be
    // touched before this pointer is tested.
    const QPointer<UpdateService> self(this);
    m_isOpeningDownload = true;
    const bool opened = co_await m_opener.launch(std::move(url));
    if (!self)
        co_return;
    // Cleared before either outcome is announced, so that a listener of changed() can already
    // start another attempt.
    m_isOpeningDownload = false;
    if (!opened) {
        applyCheckFailed({UpdateError::noBrowser, true, QStringLiteral("No browser could open the download")});
        co_return;
    }
    // The browser takes over the download; nothing of ours is left running, and a
    // forced prompt must stay usable in case the user closes the browser.
    m_isInstallingUpdate = false;
    Q_EMIT changed();
}

void UpdateService::dismissUpdate()
{
    if (m_isForceUpdate) {
        logLine(QStringLiteral("⚠️"), tag, QStringLiteral("Cannot dismiss forced update"));
        return;
    }
    logLine(QStringLiteral("🔄"), tag, QStringLiteral("Update dismissed for this session"));
    setDismissedForSession(true);
}

void UpdateService::setDismissedForSession(bool value)
{
    if (m_dismissedForSession == value)
        return;
    m_dismissedForSession = value;
    Q_EMIT changed();
}

QCoro::Task<> UpdateService::runCheck()
{
    QPointer<UpdateService> self(this);
    m_checkInFlight = true;
    // start() returns early without a feed, so this case comes from a check the user asked for,
    // who then gets an error instead of silence.
    if (m_feedUrl.isEmpty()) {
        m_checkInFlight = false;
        applyCheckFailed({UpdateError::appcastInvalid, true, QStringLiteral("No update feed is configured")});
        co_return;
    }
    const FeedAnswer answer = co_await fetchFeed();
    if (!self)
        co_return;
    // Cleared before the result is applied: a listener of changed() may ask for a new check, which
    // would otherwise wait on this finished one.
    m_checkInFlight = false;
    if (const auto *error = std::get_if<UpdateError>(&answer)) {
        applyCheckFailed(*error);
        co_return;
    }
    logLine(QStringLiteral("✅"), tag, QStringLiteral("Finished loading appcast"));
    applyFeed(std::get<QByteArray>(answer));
}

// After its wait this coroutine uses locals alone, which is why the test for a destroyed service
// can be left to runCheck.
QCoro::Task<UpdateService::FeedAnswer> UpdateService::fetchFeed()
{
    QNetworkRequest request(m_feedUrl);
    // Redirects only to an equally safe address; the feed never carries credentials.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    const ReplyGuard reply(m_network.get(request));
    const ReadAnswer answer =
        co_await readAnswer(reply.get(), RequestLimits{feedTimeout, feedTimeout, maxFeedBytes}, 0, m_clock);
    // The reply may be gone after the wait, so this test comes before anything dereferences it.
    if (!reply.get())
        co_return UpdateError{UpdateError::cannotConnect, false, QStringLiteral("The request was cancelled.")};
    // The watchdog's verdicts are looked at before the reply's own error, so a timeout or an
    // oversized feed keeps its specific message.
    if (answer.verdict == RequestWatchdog::Verdict::timedOut)
        co_return UpdateError{UpdateError::timedOut, false, QStringLiteral("The request timed out.")};
    if (answer.verdict == RequestWatchdog::Verdict::tooLarge)
        co_return UpdateError{UpdateError::appcastInvalid, true, QStringLiteral("The appcast is too large")};
    if (reply->error() != QNetworkReply::NoError)
        co_return networkError(*reply.get());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Other success codes fail too, and so does a reply without a status, which reads as 0.
    if (status != 200)
        co_return UpdateError{UpdateError::appcastInvalid, true,
                              QStringLiteral("The update server answered with status %1").arg(status)};
    co_return answer.body;
}

void UpdateService::applyFeed(const QByteArray &feed)
{
    // Read before the outcome is applied, because applying it clears the flag.
    const bool startedByUser = m_isCheckingForUpdates;
    const AppcastReader::Result read = AppcastReader::read(feed);
    if (!read.error.isEmpty()) {
        applyCheckFailed({UpdateError::appcastInvalid, true, read.error});
        return;
    }
    const AppcastItem *newest = nullptr;
    for (const AppcastItem &item : read.items) {
        // The feed may be in any order. The comparison is strict, so of two equal versions the
        // first listed wins.
        if (!newest || isVersionLower(newest->displayVersion, item.displayVersion))
            newest = &item;
    }
    // A release equal to the running version is no update. The pointer stays valid because the
    // list it points into lives until this method returns.
    if (newest && isVersionLower(m_currentVersion, newest->displayVersion))
        applyUpdateFound(*newest, startedByUser);
    else
        applyNoUpdateFound();
}

void UpdateService::applyUpdateFound(const AppcastItem &item, bool startedByUser)
{
    logLine(QStringLiteral("✅"), tag,
            QStringLiteral("Found update: %1 (build %2)")
                .arg(escapedForLog(item.displayVersion), escapedForLog(item.buildVersion)));
    m_latestVersion = item.displayVersion;
    m_releaseNotes = item.description;
    m_isUpdateAvailable = true;
    m_isCheckingForUpdates = false;
    m_downloadUrl = item.downloadUrl;

    const auto minimum = item.customElements.constFind(QStringLiteral("wenu:minimumSupportedVersion"));
    if (minimum != item.customElements.cend()) {
        m_minimumSupportedVersion = *minimum;
        logLine(QStringLiteral("🔄"), tag, QStringLiteral("Minimum supported version: ") + escapedForLog(*minimum));
    }
    bool itemForced = false;
    const auto force = item.customElements.constFind(QStringLiteral("wenu:forceUpdate"));
    // Upper and lower case are alike, so "TRUE" counts, but the text is untrimmed: "true" with a
    // space around it does not, nor does "1".
    if (force != item.customElements.cend() && force->toLower() == QLatin1String("true")) {
        itemForced = true;
        logLine(QStringLiteral("⚠️"), tag, QStringLiteral("Force update flag set in appcast"));
    }
    // Needs the minimum stored above, and has to run before changed() because
    // shouldShowUpdatePrompt reads its result.
    checkForceUpdate(itemForced);
    logLine(QStringLiteral("🔄"), tag, QStringLiteral("Update available - force: ") + boolText(m_isForceUpdate));
    if (!startedByUser)
        logLine(QStringLiteral("🔄"), tag, QStringLiteral("Automatic update found - showing custom UI"));
    Q_EMIT changed();
}

void UpdateService::checkForceUpdate(bool itemForced)
{
    bool belowMinimum = false;
    if (m_minimumSupportedVersion) {
        belowMinimum = isVersionLower(m_currentVersion, *m_minimumSupportedVersion);
        if (belowMinimum)
            logLine(QStringLiteral("⚠️"), tag,
                    QStringLiteral("Current version %1 < minimum %2 - FORCE UPDATE REQUIRED")
                        .arg(m_currentVersion, escapedForLog(*m_minimumSupportedVersion)));
    }
    // Assigned afresh on each found update, so a later release without the flag lifts the force
    // unless the running version is below the minimum. With 1.0.0 running and a minimum of 1.2.0,
    // the update is forced even without the flag.
    m_isForceUpdate = belowMinimum || itemForced;
}

// Withdraws an earlier offer completely, a forced one included; with the address cleared,
// installUpdate has nothing to open.
void UpdateService::applyNoUpdateFound()
{
    logLine(QStringLiteral("ℹ️"), tag, QStringLiteral("No update available - app is up to date"));
    m_isUpdateAvailable = false;
    m_isForceUpdate = false;
    m_latestVersion.reset();
    m_releaseNotes.reset();
    m_isCheckingForUpdates = false;
    m_downloadUrl.clear();
    Q_EMIT changed();
}

// Ends failed checks and failed installs alike. An update found earlier stays on offer, since its
// version, notes and address are left alone.
void UpdateService::applyCheckFailed(const UpdateError &error)
{
    // The log gets the detailed reason, escaped because it can carry text from outside; the user
    // gets the short one.
    logLine(QStringLiteral("❌"), tag, QStringLiteral("Update check failed: ") + escapedForLog(error.description));
    m_errorMessage = error.userText();
    m_isCheckingForUpdates = false;
    if (m_isInstallingUpdate) {
        m_isInstallingUpdate = false;
        m_downloadProgress = 0;
        // installUpdate had hidden the prompt; showing it again lets the user see the error and
        // retry.
        m_dismissedForSession = false;
    }
    Q_EMIT changed();
}

} // namespace wenu
