/*
 * Drives the account settings page against a fake source and a clock that moves only when a test
 * advances it. A test sets the source's answers, calls the page, and then reads both the texts the
 * page shows and the writes, reads and log lines that were recorded. Loads and saves are tasks, so
 * tests wait for them with awaitTask or waitUntil, while banners and button locks end by
 * clock.advance. Holding a save in the source and settling it later lets a test look at the page
 * while the write is still running.
 */
#include "screens/settings/logic/AccountSettings.h"
#include "base/ManualClock.h"
#include "screens/settings/fake/FakeSettingsSource.h"
#include "support/AwaitTask.h"
#include "support/LogRecorder.h"

#include <memory>

namespace wenu {
namespace {

using namespace std::chrono_literals;

// Member order matters: page is built from source and clock, so it is declared last, which also
// destroys it before them.
class AccountSettingsTest : public ::testing::Test
{
protected:
    ManualClock clock{QDateTime(QDate(2026, 1, 14), QTime(15, 7, 30), Qt::UTC)};
    FakeSettingsSource source;
    LogRecorder logs;
    std::unique_ptr<AccountSettings> page = std::make_unique<AccountSettings>(source, clock);

    // Returns once the whole load has finished, so tests can read settled values right after it.
    void load() { awaitTask(page->loadInitialData()); }
};

TEST_F(AccountSettingsTest, LoadsInOrderAndShowsTheAccount)
{
    // Both loading flags are up from construction, before a load has been started.
    EXPECT_TRUE(page->isLoadingUserInfo());
    EXPECT_TRUE(page->isLoadingTimezone());
    EXPECT_TRUE(page->isExpanded(SettingsCard::account));
    source.account = {QStringLiteral("ada@example.com"), true, QStringLiteral("google")};
    source.timezone = std::optional<QString>(QStringLiteral("Asia/Kolkata"));
    source.permissions.notifications = true;
    source.permissions.accessibility = true;
    load();
    EXPECT_FALSE(page->isLoadingUserInfo());
    EXPECT_FALSE(page->isLoadingTimezone());
    // The name comes from the fake source's own default, as this test sets only the account.
    EXPECT_EQ(page->displayNameText(), QStringLiteral("Ada"));
    EXPECT_EQ(page->emailText(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(page->authProviderDisplayName(), QStringLiteral("Google"));
    EXPECT_EQ(page->authProviderIcon(), QStringLiteral("g.circle.fill"));
    EXPECT_EQ(page->selectedTimezone().id(), QByteArray("Asia/Kolkata"));
    EXPECT_EQ(page->utcOffsetString(), QStringLiteral("UTC+5"));
    // The city is the part of the zone id after the slash.
    EXPECT_EQ(page->cityName(), QStringLiteral("Kolkata"));
    // Compares the complete log, so an extra line or a swapped order fails: the time zone is
    // reported before the permissions.
    EXPECT_EQ(
        logs.lines,
        (QStringList{"✅ Loaded timezone from profiles: Asia/Kolkata",
                     "🔐 Permission status - Notifications: true, Mic: false, Speech: false, Accessibility: true"}));
}

TEST_F(AccountSettingsTest, SignedOutOrFailingReadsShowTheDefaults)
{
    source.account = {std::nullopt, false, std::nullopt};
    source.displayName = SettingsError{QStringLiteral("not authenticated")};
    // A zone id that Qt does not know is handled like an unset one: the page falls back to the
    // system zone and logs that none was set.
    source.timezone = std::optional<QString>(QStringLiteral("Mars/Olympus"));
    source.connected = std::nullopt;
    load();
    EXPECT_EQ(page->displayNameText(), QStringLiteral("Not set"));
    EXPECT_EQ(page->emailText(), QStringLiteral("Not available"));
    // A missing provider reads as a password account. That differs from an empty provider string,
    // which ProviderLabels expects to give an empty label.
    EXPECT_EQ(page->authProviderDisplayName(), QStringLiteral("Email & Password"));
    EXPECT_EQ(page->authProviderIcon(), QStringLiteral("key.fill"));
    EXPECT_EQ(page->selectedTimezone(), QTimeZone::systemTimeZone());
    EXPECT_EQ(page->connectedApps(), QStringLiteral("none"));
    EXPECT_TRUE(logs.contains(QStringLiteral("❌ Failed to load display name: not authenticated")));
    EXPECT_TRUE(logs.contains(QStringLiteral("ℹ️ No timezone set, using system default: ")
                              + QString::fromUtf8(QTimeZone::systemTimeZoneId())));
}

TEST_F(AccountSettingsTest, ProviderLabels)
{
    // Known providers match in either case and have fixed spellings, such as GITHUB to GitHub.
    // Others get a capital on each word, so "my provider" becomes "My Provider".
    const std::pair<const char *, const char *> cases[] = {
        {"google", "Google"},
        {"APPLE", "Apple"},
        {"GITHUB", "GitHub"},
        {"email", "Email & Password"},
        {"azure", "Azure"},
        {"my provider", "My Provider"},
        {"", ""},
    };
    for (const auto &[provider, label] : cases) {
        source.account.authProvider = QString::fromUtf8(provider);
        // A new page per case keeps a label loaded for the previous provider from being mistaken
        // for this one.
        AccountSettings fresh(source, clock);
        awaitTask(fresh.loadUserInfo());
        EXPECT_EQ(fresh.authProviderDisplayName(), QString::fromUtf8(label)) << provider;
    }
}

TEST_F(AccountSettingsTest, MobileSyncCardOnlyForBoth)
{
    // The match is exact: "Both" with a capital does not bring up the card.
    const std::pair<const char *, bool> cases[] = {
        {"none", false}, {"desktop", false}, {"Both", false}, {"both", true}};
    for (const auto &[apps, shown] : cases) {
        source.connected = QString::fromLatin1(apps);
        AccountSettings fresh(source, clock);
        awaitTask(fresh.loadConnectedApps());
        QList<SettingsCard> expected{SettingsCard::account, SettingsCard::timezone};
        if (shown)
            expected << SettingsCard::mobileSync;
        // The sync card, when shown, sits between the time zone and the permissions, so the order
        // of the others stays the same.
        expected << SettingsCard::permissions << SettingsCard::updates;
        EXPECT_EQ(fresh.cards(), expected) << apps;
    }
}

TEST_F(AccountSettingsTest, DisplayNameEditSaveAndCancel)
{
    load();
    page->beginEditingDisplayName();
    page->setEditingDisplayName(QStringLiteral(" \t "));
    EXPECT_FALSE(page->canSaveDisplayName());
    // saveDisplayName makes its own check for a blank name and writes nothing, so it does not rely
    // on the button being disabled.
    awaitTask(page->saveDisplayName());
    EXPECT_TRUE(source.savedDisplayNames.isEmpty());

    page->setEditingDisplayName(QStringLiteral("Bea"));
    page->cancelEditingDisplayName();
    EXPECT_FALSE(page->isEditingDisplayName());
    // Cancelling puts the stored name back into the field, so "Bea" is not there at the next edit.
    EXPECT_EQ(page->editingDisplayName(), QStringLiteral("Ada"));

    page->beginEditingDisplayName();
    page->setEditingDisplayName(QStringLiteral("  Ann  "));
    awaitTask(page->saveDisplayName());
    // The name is trimmed before it is written, and one save reaches two places: the display name
    // and the profile.
    EXPECT_EQ(source.savedDisplayNames, QStringList{"Ann"});
    EXPECT_EQ(source.profileNames, QStringList{"Ann"});
    EXPECT_EQ(page->displayNameText(), QStringLiteral("Ann"));
    EXPECT_FALSE(page->isEditingDisplayName());
    EXPECT_TRUE(page->showDisplayNameSaveSuccess());
    // The banner lasts exactly three seconds: still there at 2999 ms, gone at 3000 ms.
    clock.advance(2999ms);
    EXPECT_TRUE(page->showDisplayNameSaveSuccess());
    clock.advance(1ms);
    EXPECT_FALSE(page->showDisplayNameSaveSuccess());

    // A failed save keeps edit mode and the typed text.
    source.failDisplayNameSave = QStringLiteral("offline");
    page->beginEditingDisplayName();
    page->setEditingDisplayName(QStringLiteral("Cleo"));
    awaitTask(page->saveDisplayName());
    EXPECT_TRUE(page->isEditingDisplayName());
    EXPECT_EQ(page->editingDisplayName(), QStringLiteral("Cleo"));
    EXPECT_FALSE(page->isSavingDisplayName());
    EXPECT_TRUE(logs.contains(QStringLiteral("❌ Failed to save display name: offline")));
}

TEST_F(AccountSettingsTest, TimezoneSaveShowsTheBannerAndAFailureRestoresTheOldZone)
{
    source.timezone = std::optional<QString>(QStringLiteral("Asia/Kolkata"));
    load();
    awaitTask(page->saveTimezone(QTimeZone("Asia/Tokyo")));
    EXPECT_EQ(source.savedTimezones, QStringList{"Asia/Tokyo"});
    EXPECT_EQ(page->selectedTimezone().id(), QByteArray("Asia/Tokyo"));
    EXPECT_TRUE(page->showSaveSuccess());
    clock.advance(3s);
    EXPECT_FALSE(page->showSaveSuccess());

    source.holdTimezoneSaves = true;
    // The task is not awaited here, since a held save cannot finish until the test settles it.
    page->saveTimezone(QTimeZone("Europe/Paris"));
    // Shown at once while the save runs.
    EXPECT_EQ(page->selectedTimezone().id(), QByteArray("Europe/Paris"));
    ASSERT_EQ(source.heldTimezoneSaves.size(), 1);
    source.heldTimezoneSaves.first().settle(WriteRefusal{QStringLiteral("offline")});
    // Settling does not promise that the page has reacted yet, so the test waits for the error to
    // appear before it checks the rest.
    ASSERT_TRUE(waitUntil([&] { return page->timezoneSaveError().has_value(); }));
    // The zone goes back to the one shown before this save, Tokyo, and not to the Kolkata that was
    // first loaded.
    EXPECT_EQ(page->selectedTimezone().id(), QByteArray("Asia/Tokyo"));
    EXPECT_EQ(*page->timezoneSaveError(), QStringLiteral("Failed to save timezone: offline"));
    EXPECT_FALSE(page->showSaveSuccess());
    EXPECT_TRUE(logs.contains(QStringLiteral("❌ Failed to save timezone: offline")));
}

TEST_F(AccountSettingsTest, AFailedEarlierTimezoneSaveLeavesALaterOneShown)
{
    load();
    source.holdTimezoneSaves = true;
    page->saveTimezone(QTimeZone("Europe/Paris"));
    page->saveTimezone(QTimeZone("Asia/Tokyo"));
    ASSERT_EQ(source.heldTimezoneSaves.size(), 2);
    // The first save began when another zone was shown. Restoring that zone now would wipe out
    // Tokyo, which was picked later and is still being saved.
    source.heldTimezoneSaves[0].settle(WriteRefusal{QStringLiteral("offline")});
    // The shown zone is expected to stay put, so the log line is what tells that the failure has
    // been handled. Checking earlier would pass without proving anything.
    ASSERT_TRUE(waitUntil([&] { return logs.anyContains(QStringLiteral("Failed to save timezone")); }));
    EXPECT_EQ(page->selectedTimezone().id(), QByteArray("Asia/Tokyo"));
    source.heldTimezoneSaves[1].settle(Done{});
    ASSERT_TRUE(waitUntil([&] { return page->showSaveSuccess(); }));
    EXPECT_EQ(page->selectedTimezone().id(), QByteArray("Asia/Tokyo"));
}

TEST_F(AccountSettingsTest, TestSyncShowsTheAcknowledgedResultForTwoSeconds)
{
    for (const bool acknowledged : {true, false}) {
        source.acknowledged = acknowledged;
        page->sendTestSync();
        EXPECT_EQ(page->testSyncTitle(), acknowledged ? QStringLiteral("✓ Sent") : QStringLiteral("✗ Failed"));
        clock.advance(1999ms);
        EXPECT_NE(page->testSyncTitle(), QStringLiteral("Test Sync"));
        clock.advance(1ms);
        EXPECT_EQ(page->testSyncTitle(), QStringLiteral("Test Sync"));
    }
    // A second press keeps its own result its full two seconds.
    source.acknowledged = true;
    page->sendTestSync();
    // The first press would end at 2000 ms. The second comes at 1500 ms, so its result must still
    // stand at 2100 ms and end at 3500 ms. A timer left over from the first press would clear it
    // too early.
    clock.advance(1500ms);
    source.acknowledged = false;
    page->sendTestSync();
    clock.advance(600ms);
    EXPECT_EQ(page->testSyncTitle(), QStringLiteral("✗ Failed"));
    clock.advance(1400ms);
    EXPECT_EQ(page->testSyncTitle(), QStringLiteral("Test Sync"));
}

TEST_F(AccountSettingsTest, ReconnectRunsOnceAtATimeAndSettlesHalfASecondLater)
{
    page->reconnectSync();
    EXPECT_TRUE(page->isResyncing());
    // A call made while a reconnect is settling is dropped, so the source sees only one.
    page->reconnectSync();
    EXPECT_EQ(source.reconnects, 1);
    clock.advance(499ms);
    EXPECT_TRUE(page->isResyncing());
    clock.advance(1ms);
    EXPECT_FALSE(page->isResyncing());
}

TEST_F(AccountSettingsTest, SyncTexts)
{
    EXPECT_EQ(page->channelStatusText(), QStringLiteral("No channel"));
    EXPECT_FALSE(page->lastSyncText());
    // No load runs in this test: channel status and last sync are read from the source when asked
    // for, so a change shows at once.
    source.channelStatus = QStringLiteral("subscribed");
    // The age is measured against the manual clock: 120 seconds before it gives 2 minutes.
    source.lastSync = clock.now().addSecs(-120);
    EXPECT_EQ(page->channelStatusText(), QStringLiteral("subscribed"));
    EXPECT_EQ(page->lastSyncText(), QStringLiteral("2 minutes ago"));
}

TEST_F(AccountSettingsTest, PermissionsAreReadOnOpeningActivationAndNotOnClosing)
{
    load();
    EXPECT_EQ(source.permissionReads, 1);
    page->setExpanded(SettingsCard::permissions, true);
    EXPECT_EQ(source.permissionReads, 2);
    page->setExpanded(SettingsCard::permissions, false);
    EXPECT_EQ(source.permissionReads, 2);
    Q_EMIT source.activated();
    EXPECT_EQ(source.permissionReads, 3);
    // The read is over by the time the activation signal returns, so the checking flag is already
    // down.
    EXPECT_FALSE(page->isCheckingPermissions());
    // One status line is logged per read: load, opening the card and activation make three.
    EXPECT_EQ(logs.count(QStringLiteral(
                  "🔐 Permission status - Notifications: false, Mic: false, Speech: false, Accessibility: false")),
              3);
    page->openPermissionSettings(Permission::microphone);
    EXPECT_EQ(source.openedPanes, QList<Permission>{Permission::microphone});
    // Opening the system pane grants nothing by itself, so the shown status stays as last read.
    EXPECT_FALSE(page->permissions().microphone);
}

TEST_F(AccountSettingsTest, UpdateCheckLocksTheButtonForTwoSeconds)
{
    page->startUpdateCheck();
    // The second press falls within the lock and starts no check. The lock ends by the clock after
    // two seconds, and the next press counts again.
    page->startUpdateCheck();
    EXPECT_EQ(source.updateChecks, 1);
    EXPECT_TRUE(page->isCheckingForUpdates());
    clock.advance(2s);
    EXPECT_FALSE(page->isCheckingForUpdates());
    page->startUpdateCheck();
    EXPECT_EQ(source.updateChecks, 2);
}

} // namespace
} // namespace wenu
