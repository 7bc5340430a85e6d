/*
 * Runs the account settings page: it loads the profile, saves edits, and drives the sync,
 * permission and update controls against a SettingsSource. Each method changes the members first
 * and then emits changed(), on which a view can read everything again through the getters. The
 * slow work is in coroutines that may outlive the page, so they look at a QPointer after each wait
 * before touching a member. Banners, button locks and short-lived results are timed by the
 * injected Clock, so a test can control them.
 */
#include "screens/settings/logic/AccountSettings.h"

#include "base/Log.h"
#include "screens/settings/logic/TimeAgoText.h"
#include "screens/settings/logic/ZoneClock.h"

#include <QPointer>

namespace wenu {

using namespace std::chrono_literals;

namespace {

constexpr Clock::Duration savedBannerTime = 3000ms;
constexpr Clock::Duration testSyncResultTime = 2000ms;
constexpr Clock::Duration reconnectSettle = 500ms;
constexpr Clock::Duration updateCheckLock = 2000ms;

// Strips only spaces and tabs, so a line break at either end stays, unlike with
// QString::trimmed(). For "  Ada" plus a tab, begin stops at 2 and end at 5, giving the three
// characters "Ada". Text of blanks alone moves begin up to end and yields an empty string.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString capitalizedWords(const QString &text)
{
    // Splitting keeps empty parts, so a run of several spaces survives the join. "my COMPANY"
    // becomes "My Company".
    QStringList words = text.split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

} // namespace

AccountSettings::AccountSettings(SettingsSource &source, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
    , m_currentTime(clock.now())
{
    // Sync and update state is not copied here: the getters ask the source each time, so passing
    // its signal on is enough to refresh the view.
    connect(&m_source, &SettingsSource::syncChanged, this, &AccountSettings::changed);
    connect(&m_source, &SettingsSource::updateChanged, this, &AccountSettings::changed);
    // The permissions are read again on activation, as they may have been changed outside the app.
    // The task runs on without being awaited.
    connect(&m_source, &SettingsSource::activated, this, [this] { checkAllPermissions(); });
}

QList<SettingsCard> AccountSettings::cards() const
{
    QList<SettingsCard> cards{SettingsCard::account, SettingsCard::timezone};
    // The match is exact. Until loadConnectedApps() has stored "both", the card is left out and
    // the other four keep their order.
    if (m_connectedApps == QLatin1String("both"))
        cards << SettingsCard::mobileSync;
    cards << SettingsCard::permissions << SettingsCard::updates;
    return cards;
}

bool AccountSettings::isExpanded(SettingsCard card) const
{
    return m_expanded[int(card)];
}

void AccountSettings::setExpanded(SettingsCard card, bool expanded)
{
    // The enum value is the index, so m_expanded needs as many entries as SettingsCard has cards.
    bool &flag = m_expanded[int(card)];
    // Setting the state a card already has does nothing, so a repeated open does not start another
    // permission read.
    if (flag == expanded)
        return;
    flag = expanded;
    Q_EMIT changed();
    if (card == SettingsCard::permissions && expanded)
        checkAllPermissions();
}

QCoro::Task<> AccountSettings::loadInitialData()
{
    // The page can be closed during any wait, which destroys this object but not the suspended
    // coroutine. The pointer lives in the coroutine's own frame and turns null then, so it must be
    // checked before the next member call.
    const QPointer<AccountSettings> self(this);
    co_await loadUserInfo();
    if (!self)
        co_return;
    co_await loadTimezone();
    if (!self)
        co_return;
    co_await loadConnectedApps();
    if (!self)
        co_return;
    co_await checkAllPermissions();
}

// Account.

QCoro::Task<> AccountSettings::loadUserInfo()
{
    const QPointer<AccountSettings> self(this);
    m_isLoadingUserInfo = true;
    Q_EMIT changed();
    const AccountInfo info = co_await m_source.accountInfo();
    if (!self)
        co_return;
    if (info.email)
        m_userEmail = *info.email;
    const auto name = co_await m_source.fetchDisplayName();
    if (!self)
        co_return;
    // A failed request and a profile without a name both leave the current name as it is; only the
    // failure is logged. The loading flag is cleared in either case, so the card does not stay in
    // its loading state.
    if (!name) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Failed to load display name: ") + escapedForLog(name.error().description));
    } else if (name.value()) {
        m_displayName = *name.value();
        m_editingDisplayName = *name.value();
    }
    m_isOAuthUser = info.isOAuthUser;
    m_authProvider = info.authProvider.value_or(QStringLiteral("email"));
    m_isLoadingUserInfo = false;
    Q_EMIT changed();
}

QString AccountSettings::displayNameText() const
{
    return m_displayName.isEmpty() ? QStringLiteral("Not set") : m_displayName;
}

QString AccountSettings::emailText() const
{
    return m_userEmail.isEmpty() ? QStringLiteral("Not available") : m_userEmail;
}

QString AccountSettings::authProviderDisplayName() const
{
    // Known providers are matched without regard to case and get their usual spelling. Anything
    // else is shown with each word capitalized, such as "Some Login" for "some login".
    const QString lower = m_authProvider.toLower();
    if (lower == QLatin1String("google"))
        return QStringLiteral("Google");
    if (lower == QLatin1String("apple"))
        return QStringLiteral("Apple");
    if (lower == QLatin1String("github"))
        return QStringLiteral("GitHub");
    if (lower == QLatin1String("email"))
        return QStringLiteral("Email & Password");
    return capitalizedWords(m_authProvider);
}

QString AccountSettings::authProviderIcon() const
{
    return m_isOAuthUser ? QStringLiteral("g.circle.fill") : QStringLiteral("key.fill");
}

bool AccountSettings::canSaveDisplayName() const
{
    // Uses the same trimming as saveDisplayName(), so a name of blanks alone is turned down by
    // both.
    return !trimmedSpacesAndTabs(m_editingDisplayName).isEmpty();
}

void AccountSettings::beginEditingDisplayName()
{
    m_editingDisplayName = m_displayName;
    m_isEditingDisplayName = true;
    Q_EMIT changed();
}

void AccountSettings::setEditingDisplayName(const QString &text)
{
    if (m_editingDisplayName == text)
        return;
    m_editingDisplayName = text;
    Q_EMIT changed();
}

void AccountSettings::cancelEditingDisplayName()
{
    m_isEditingDisplayName = false;
    m_editingDisplayName = m_displayName;
    Q_EMIT changed();
}

QCoro::Task<> AccountSettings::saveDisplayName()
{
    const QPointer<AccountSettings> self(this);
    // The trimmed name is fixed before the wait. Text typed while the save is under way does not
    // change what is shown as saved.
    const QString name = trimmedSpacesAndTabs(m_editingDisplayName);
    // The flag keeps a second click from starting a second save while the first is waiting.
    if (name.isEmpty() || m_isSavingDisplayName)
        co_return;
    m_isSavingDisplayName = true;
    Q_EMIT changed();
    const auto saved = co_await m_source.updateDisplayName(name);
    if (!self)
        co_return;
    // Only a success closes the editor. After a failure it stays open with the typed text, so the
    // user can try again.
    if (saved)
        applySavedDisplayName(name);
    else
        logLine(QStringLiteral("❌"),
                QStringLiteral("Failed to save display name: ") + escapedForLog(saved.error().message));
    m_isSavingDisplayName = false;
    Q_EMIT changed();
}

// Does not emit changed() itself: saveDisplayName() does so once it has also cleared the saving
// flag, so the view sees both changes together.
void AccountSettings::applySavedDisplayName(const QString &name)
{
    m_displayName = name;
    m_isEditingDisplayName = false;
    m_source.showDisplayNameInProfile(name);
    showFor(m_showDisplayNameSaveSuccess, savedBannerTime);
}

// The flag is captured by reference and written later, so it must be a member of this object, not
// a local. Passing this as the timer's context ties the callback to the object's life. The caller
// emits changed() for the showing; only the hiding is announced here.
void AccountSettings::showFor(bool &flag, Clock::Duration duration)
{
    flag = true;
    // Each success hides the banner on its own schedule.
    m_clock.singleShot(duration, this, [this, &flag] {
        flag = false;
        Q_EMIT changed();
    });
}

// Timezone.

QCoro::Task<> AccountSettings::loadTimezone()
{
    const QPointer<AccountSettings> self(this);
    m_isLoadingTimezone = true;
    Q_EMIT changed();
    const auto stored = co_await m_source.fetchTimezone();
    if (!self)
        co_return;
    // Only a known zone id replaces the selection. An error, an empty answer or an id Qt does not
    // know leaves it alone, and it starts out as the system zone.
    if (!stored) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Failed to load timezone: ") + escapedForLog(stored.error().description));
    } else if (stored.value() && QTimeZone::isTimeZoneIdAvailable(stored.value()->toUtf8())) {
        m_selectedTimezone = QTimeZone(stored.value()->toUtf8());
        logLine(QStringLiteral("✅"),
                QStringLiteral("Loaded timezone from profiles: ") + escapedForLog(*stored.value()));
    } else {
        logLine(QStringLiteral("ℹ️"),
                QStringLiteral("No timezone set, using system default: ")
                    + QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    }
    m_isLoadingTimezone = false;
    Q_EMIT changed();
}

void AccountSettings::tick()
{
    m_currentTime = m_clock.now();
    Q_EMIT changed();
}

QString AccountSettings::utcOffsetString() const
{
    // The offset of a zone with daylight saving depends on the date, so it is worked out for the
    // present moment.
    return utcOffsetText(wholeHourOffset(m_selectedTimezone, m_clock.now()));
}

QString AccountSettings::cityName() const
{
    return zoneCityName(m_selectedTimezone.id());
}

QCoro::Task<> AccountSettings::saveTimezone(QTimeZone zone)
{
    const QPointer<AccountSettings> self(this);
    const QTimeZone previous = m_selectedTimezone;
    // Numbers the saves so that a late failure can tell whether it still matters. If save 1 fails
    // after save 2 has begun, the ticket 1 no longer equals the counter 2, and the failure is
    // logged without touching the zone or the error text on show.
    const quint64 ticket = ++m_timezoneSaves;
    m_selectedTimezone = zone;
    m_timezoneSaveError.reset();
    Q_EMIT changed();
    const auto saved = co_await m_source.updateTimezone(QString::fromUtf8(zone.id()));
    if (!self)
        co_return;
    if (saved) {
        applySavedTimezone(zone);
        co_return;
    }
    const QString description = saved.error().message;
    logLine(QStringLiteral("❌"), QStringLiteral("Failed to save timezone: ") + escapedForLog(description));
    // The profile still holds the old zone; a later save already shows its own.
    if (ticket != m_timezoneSaves)
        co_return;
    m_selectedTimezone = previous;
    m_timezoneSaveError = QStringLiteral("Failed to save timezone: ") + description;
    Q_EMIT changed();
}

void AccountSettings::applySavedTimezone(const QTimeZone &zone)
{
    m_selectedTimezone = zone;
    showFor(m_showSaveSuccess, savedBannerTime);
    Q_EMIT changed();
}

// Mobile Sync.

QCoro::Task<> AccountSettings::loadConnectedApps()
{
    const QPointer<AccountSettings> self(this);
    const std::optional<QString> apps = co_await m_source.fetchConnectedApps();
    // No answer is not the same as "none": the last known value stays, and so does the set of
    // cards.
    if (!self || !apps)
        co_return;
    m_connectedApps = *apps;
    Q_EMIT changed();
}

QString AccountSettings::testSyncTitle() const
{
    return m_testSyncResult.value_or(QStringLiteral("Test Sync"));
}

std::optional<QString> AccountSettings::lastSyncText() const
{
    const std::optional<QDateTime> last = m_source.lastSyncTime();
    if (!last)
        return std::nullopt;
    return timeAgoText(*last, m_clock.now());
}

QString AccountSettings::channelStatusText() const
{
    return m_source.syncChannelStatus().value_or(QStringLiteral("No channel"));
}

QCoro::Task<> AccountSettings::reconnectSync()
{
    const QPointer<AccountSettings> self(this);
    // One reconnect at a time. The flag stays up through the settling pause too, so the button
    // cannot be pressed again the moment the source returns.
    if (m_isResyncing)
        co_return;
    m_isResyncing = true;
    Q_EMIT changed();
    co_await m_source.forceReconnect();
    if (!self)
        co_return;
    co_await sleepFor(reconnectSettle, m_clock);
    if (!self)
        co_return;
    m_isResyncing = false;
    Q_EMIT changed();
}

QCoro::Task<> AccountSettings::sendTestSync()
{
    const QPointer<AccountSettings> self(this);
    const bool acknowledged = co_await m_source.sendTestBroadcast();
    if (!self)
        co_return;
    // The ticket is taken when the result arrives, not when the test is sent, because it guards
    // the display time. If a second result comes one second after the first, the first wait ends
    // with ticket 1 against a counter of 2 and leaves the newer text standing.
    const quint64 ticket = ++m_testSyncs;
    m_testSyncResult = acknowledged ? QStringLiteral("✓ Sent") : QStringLiteral("✗ Failed");
    Q_EMIT changed();
    co_await sleepFor(testSyncResultTime, m_clock);
    // A newer result stays its full two seconds.
    if (!self || ticket != m_testSyncs)
        co_return;
    m_testSyncResult.reset();
    Q_EMIT changed();
}

// Permissions.

QCoro::Task<> AccountSettings::checkAllPermissions()
{
    const QPointer<AccountSettings> self(this);
    // Checks can overlap, for instance when the card is opened while the app is being activated. A
    // count keeps isCheckingPermissions() true until the last one ends: with two running, the
    // first to finish takes it from 2 to 1.
    ++m_checksRunning;
    Q_EMIT changed();
    const PermissionStatus status = co_await m_source.readPermissions();
    if (!self)
        co_return;
    m_permissions = status;
    logLine(QStringLiteral("🔐"), status.logText());
    --m_checksRunning;
    Q_EMIT changed();
}

QList<PermissionLine> AccountSettings::permissionLines() const
{
    return wenu::permissionLines(m_permissions);
}

// Updates.

void AccountSettings::startUpdateCheck()
{
    if (m_isCheckingForUpdates)
        return;
    m_isCheckingForUpdates = true;
    m_source.checkForUpdates();
    // The lock is lifted by time alone, not by the outcome of the check, which the source reports
    // through updateChanged.
    m_clock.singleShot(updateCheckLock, this, [this] {
        m_isCheckingForUpdates = false;
        Q_EMIT changed();
    });
    Q_EMIT changed();
}

} // namespace wenu
