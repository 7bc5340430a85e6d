/*
 * Follows what happens while a browser is in front during a work session. Switching to Firefox
 * reads its address once and starts watching input; each burst of input then leads to another read
 * after half a second of quiet. The address read decides whether a warning starts, goes on or
 * closes, and the resulting rows land in the fake store. Tests set the address first, then trigger
 * a read by a switch or a click, because a new address alone is not noticed.
 */
#include "FocusFixture.h"

#include "base/Log.h"

using namespace wenu;
using namespace wenu::test;

namespace {

class BrowserMonitoringTest : public FocusFixture
{
protected:
    // Replaces the address Firefox reports from now on; nothing reacts until the next read.
    void showAddress(const QString &address) { reader.addresses.insert(firefox.processId, address); }
    // A click in the browser, then the debounce.
    void clickAndWait()
    {
        inputActivity.simulateActivity();
        // Work queued by the event must run before the clock moves, so that the half second is
        // counted from the event.
        settle();
        advance(0.5);
    }
};

TEST_F(BrowserMonitoringTest, ABlockedSiteInAWorkBrowserIsNamedByItsPattern)
{
    settings.markAppAsWork(firefox.appId);
    showAddress(u"https://www.reddit.com/r/cpp"_qs);
    startSession(editor);
    switchTo(firefox);
    EXPECT_EQ(distraction.lastCheckedURL(), u"https://www.reddit.com/r/cpp"_qs);
    EXPECT_EQ(distraction.activeBrowserBundleId(), u"firefox"_qs);
    advance(5);
    EXPECT_EQ(createdDescriptions(), QStringList{u"Switched to reddit.com"_qs});
}

TEST_F(BrowserMonitoringTest, ADistractingBrowserOnAnOrdinaryPageCountsUnderItsOwnName)
{
    // With no blocked site on show, the app's own class still counts, so the warning falls back to
    // the app name.
    settings.markAppAsDistraction(firefox.appId);
    showAddress(u"https://en.cppreference.com/"_qs);
    startSession(editor);
    switchTo(firefox);
    advance(5);
    EXPECT_EQ(createdDescriptions(), QStringList{u"Switched to Firefox"_qs});
}

TEST_F(BrowserMonitoringTest, InputReadsTheAddressOnceHalfASecondAfterTheLastEvent)
{
    showAddress(u"https://en.cppreference.com/"_qs);
    startSession(editor);
    switchTo(firefox);
    // The switch does a read of its own, so later reads are counted from here.
    const int readsAtSwitch = reader.reads;
    // Events come 0.3 s apart and each restarts the 0.5 s wait, so 1.2 s pass without a read. The
    // last wait then has 0.2 s left.
    for (int i = 0; i < 4; ++i) {
        inputActivity.simulateActivity();
        settle();
        advance(0.3);
    }
    EXPECT_EQ(reader.reads, readsAtSwitch);
    // Set before the wait ends, so the one delayed read must see this address and not the one from
    // the switch.
    showAddress(u"https://x.com/home"_qs);
    advance(0.2);
    EXPECT_EQ(reader.reads, readsAtSwitch + 1);
    EXPECT_TRUE(distraction.isShowingDistractionWarning());
    EXPECT_EQ(distraction.distractionSourceName(), u"x.com"_qs);
}

TEST_F(BrowserMonitoringTest, LeavingABlockedSiteClosesTheDistractionEvenInADistractingBrowser)
{
    settings.markAppAsDistraction(firefox.appId);
    showAddress(u"https://youtube.com/watch?v=1"_qs);
    startSession(editor);
    switchTo(firefox);
    // The row opens at second 5 and stays open for 10 s. The click adds half a second, but
    // durations are whole seconds, so 10 is stored.
    advance(5 + 10);
    showAddress(u"https://en.cppreference.com/"_qs);
    clickAndWait();
    // Firefox is itself on the distraction list, yet leaving the blocked site ends the warning and
    // does not start one for the app.
    EXPECT_FALSE(distraction.isShowingDistractionWarning());
    EXPECT_EQ(distraction.distractionSourceName(), QString());
    EXPECT_EQ(store.updates, (QList<FakeDistractionRowStore::Update>{{u"row-1"_qs, 10}}));
}

TEST_F(BrowserMonitoringTest, AnotherBlockedSiteWhileDistractedStartsANewWarning)
{
    showAddress(u"https://youtube.com/"_qs);
    startSession(editor);
    switchTo(firefox);
    // Four seconds past the countdown a row is open, so the new site closes it and gets a full
    // countdown of its own.
    advance(5 + 4);
    showAddress(u"https://www.twitch.tv/"_qs);
    clickAndWait();
    EXPECT_EQ(store.updates.size(), 1);
    EXPECT_EQ(distraction.distractionSourceName(), u"twitch.tv"_qs);
    EXPECT_EQ(distraction.distractionCountdown(), 5);
    advance(5);
    EXPECT_EQ(createdDescriptions(), (QStringList{u"Switched to youtube.com"_qs, u"Switched to twitch.tv"_qs}));
}

TEST_F(BrowserMonitoringTest, AnotherBlockedSiteDuringTheWarningKeepsTheFirstCountdown)
{
    showAddress(u"https://youtube.com/"_qs);
    startSession(editor);
    switchTo(firefox);
    // The new site is read at 2.5 s, with no row open yet. The countdown is not restarted, so 2.5
    // s more complete it under the first site's name.
    advance(2);
    showAddress(u"https://www.twitch.tv/"_qs);
    clickAndWait();
    EXPECT_EQ(distraction.distractionSourceName(), u"youtube.com"_qs);
    advance(2.5);
    EXPECT_EQ(createdDescriptions(), QStringList{u"Switched to youtube.com"_qs});
}

TEST_F(BrowserMonitoringTest, WithoutTrustOnlyTheSwitchReadsTheAddress)
{
    trust.trusted = false;
    QStringList lines;
    const LogSink previous = setLogSink([&](const QString &line) { lines << line; });
    showAddress(u"https://en.cppreference.com/"_qs);
    startSession(editor);
    switchTo(firefox);
    // The sink holds a reference to the local list, so the earlier sink goes back before the test
    // returns.
    setLogSink(previous);
    EXPECT_TRUE(
        lines.contains(u"⚠️ [AppState] Skipping browser URL monitoring - accessibility permission not granted"_qs));
    EXPECT_FALSE(inputActivity.isStarted());
}

TEST_F(BrowserMonitoringTest, LeavingTheBrowserStopsMonitoring)
{
    showAddress(u"https://en.cppreference.com/"_qs);
    startSession(editor);
    switchTo(firefox);
    EXPECT_TRUE(inputActivity.isStarted());
    switchTo(editor);
    EXPECT_FALSE(inputActivity.isStarted());
    EXPECT_FALSE(distraction.activeBrowserBundleId());
    EXPECT_FALSE(distraction.lastCheckedURL());
}

TEST_F(BrowserMonitoringTest, ALateAddressFromABrowserTheUserLeftIsIgnored)
{
    // The answer takes 2 s, and by then the editor is in front again.
    reader.setDelay(std::chrono::seconds(2), clock);
    showAddress(u"https://youtube.com/"_qs);
    startSession(editor);
    switchTo(firefox);
    switchTo(editor);
    advance(2);
    // Longer than a whole countdown, so a warning wrongly started by the late answer would have
    // left a row.
    advance(10);
    EXPECT_FALSE(distraction.isShowingDistractionWarning());
    EXPECT_TRUE(store.created.isEmpty());
}

TEST_F(BrowserMonitoringTest, OddAddressesAreJustText)
{
    startSession(editor);
    switchTo(firefox);
    // A very long text, broken UTF-8 with a NUL inside, a script address, an unclosed IPv6 host
    // and an address without a host. The explicit length of 12 keeps the NUL from ending the
    // second one.
    const QStringList addresses{
        QString(1'000'000, u'a'),  QString::fromUtf8("http://\xff\xfe/\x00\x01", 12),
        u"javascript:alert(1)"_qs, u"https://[::1"_qs,
        u"about:blank"_qs,
    };
    for (const QString &address : addresses) {
        showAddress(address);
        clickAndWait();
        // Only the first 40 characters go into the message, as one address is a million long.
        EXPECT_FALSE(distraction.isShowingDistractionWarning()) << address.left(40).toStdString();
    }
}

} // namespace
