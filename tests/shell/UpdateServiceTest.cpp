#include "shell/update/UpdateService.h"
#include "shell/update/UpdatePrompt.h"

#include "base/ManualClock.h"
#include "support/AppcastFixtures.h"
#include "support/AwaitTask.h"
#include "support/FloodingHttpServer.h"
#include "support/LogRecorder.h"
#include "support/RecordingUrlOpener.h"
#include "support/ScriptedHttpServer.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class UpdateServiceTest : public ::testing::Test
{
protected:
    std::unique_ptr<UpdateService> makeService(const QString &currentVersion,
                                               const QString &path = QStringLiteral("/appcast.xml"))
    {
        return std::make_unique<UpdateService>(network, opener,
                                               UpdateService::Settings{server.url(path), currentVersion}, clock);
    }
    void serve(const QByteArray &items) { server.answerPath(QStringLiteral("/appcast.xml"), 200, appcast(items)); }
    // Runs a user check to its end.
    void check(UpdateService &service)
    {
        service.checkForUpdates();
        ASSERT_TRUE(waitUntil([&] { return !service.isCheckingForUpdates(); }));
    }

    ScriptedHttpServer server;
    QNetworkAccessManager network;
    RecordingUrlOpener opener;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
};

struct ForceCase
{
    const char *name;
    QString extra;
    bool forced;
};

} // namespace

TEST_F(UpdateServiceTest, ForcesAnUpdateByFlagOrMinimumVersion)
{
    const ForceCase cases[] = {
        {"flag in capitals", QStringLiteral("<wenu:forceUpdate>TRUE</wenu:forceUpdate>"), true},
        {"flag yes", QStringLiteral("<wenu:forceUpdate>yes</wenu:forceUpdate>"), false},
        {"flag with a space", QStringLiteral("<wenu:forceUpdate> true</wenu:forceUpdate>"), false},
        {"minimum equal", QStringLiteral("<wenu:minimumSupportedVersion>1.4.0</wenu:minimumSupportedVersion>"), false},
        {"minimum a patch above", QStringLiteral("<wenu:minimumSupportedVersion>1.4.1</wenu:minimumSupportedVersion>"),
         true},
        {"nothing", QString(), false},
    };
    for (const ForceCase &c : cases) {
        serve(appcastItem(QStringLiteral("1.5.0"), c.extra));
        auto service = makeService(QStringLiteral("1.4.0"));
        check(*service);
        EXPECT_TRUE(service->isUpdateAvailable()) << c.name;
        EXPECT_EQ(service->isForceUpdate(), c.forced) << c.name;
        EXPECT_EQ(service->latestVersion(), QStringLiteral("1.5.0")) << c.name;
        EXPECT_EQ(service->releaseNotes(), QStringLiteral("<p>Notes for 1.5.0</p>")) << c.name;
    }
}

TEST_F(UpdateServiceTest, KeepsAnEarlierMinimumAndClearsTheOfferWhenNothingIsNewer)
{
    LogRecorder log;
    auto service = makeService(QStringLiteral("1.4.0"));
    serve(appcastItem(QStringLiteral("1.6.0"),
                      QStringLiteral("<wenu:minimumSupportedVersion>1.5</wenu:minimumSupportedVersion>")));
    check(*service);
    EXPECT_TRUE(service->isForceUpdate());
    EXPECT_TRUE(log.contains(
        QStringLiteral("⚠️ [UpdateService] Current version 1.4.0 < minimum 1.5 - FORCE UPDATE REQUIRED")));

    serve(appcastItem(QStringLiteral("1.7.0")));
    check(*service);
    EXPECT_TRUE(service->isForceUpdate()) << "the minimum read before still applies";

    serve(appcastItem(QStringLiteral("1.3.0")) + appcastItem(QStringLiteral("1.4.0")));
    check(*service);
    EXPECT_FALSE(service->isUpdateAvailable());
    EXPECT_FALSE(service->isForceUpdate());
    EXPECT_EQ(service->latestVersion(), std::nullopt);
    EXPECT_EQ(service->releaseNotes(), std::nullopt);

    serve(appcastItem(QStringLiteral("1.8.0")) + appcastItem(QStringLiteral("1.9.0"))
          + appcastItem(QStringLiteral("1.8.5")));
    check(*service);
    EXPECT_EQ(service->latestVersion(), QStringLiteral("1.9.0")) << "the newest item wins";
    EXPECT_TRUE(service->isForceUpdate()) << "the minimum survives a check without an update";
}

TEST_F(UpdateServiceTest, DismissesOnlyUpdatesThatAreNotForced)
{
    LogRecorder log;
    auto service = makeService(QStringLiteral("1.0"));
    serve(appcastItem(QStringLiteral("1.1"), QStringLiteral("<wenu:forceUpdate>true</wenu:forceUpdate>")));
    check(*service);
    service->dismissUpdate();
    EXPECT_FALSE(service->dismissedForSession());
    EXPECT_TRUE(service->shouldShowUpdatePrompt());
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ [UpdateService] Cannot dismiss forced update")));

    serve(appcastItem(QStringLiteral("1.1")));
    auto optional = makeService(QStringLiteral("1.0"));
    check(*optional);
    EXPECT_TRUE(optional->shouldShowUpdatePrompt());
    optional->dismissUpdate();
    EXPECT_FALSE(optional->shouldShowUpdatePrompt());
    optional->setDismissedForSession(false); // the next signed-in session
    EXPECT_TRUE(optional->shouldShowUpdatePrompt());
}

TEST_F(UpdateServiceTest, ASecondCheckWhileTheFirstRunsOnlyLogs)
{
    LogRecorder log;
    serve(appcastItem(QStringLiteral("2.0")));
    auto service = makeService(QStringLiteral("1.0"));
    service->checkForUpdates();
    service->checkForUpdates();
    EXPECT_TRUE(log.contains(QStringLiteral("🔄 [UpdateService] Already checking for updates")));
    ASSERT_TRUE(waitUntil([&] { return !service->isCheckingForUpdates(); }));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(UpdateServiceTest, TurnsFailuresIntoShortMessages)
{
    server.answerPath(QStringLiteral("/missing.xml"), 404, "nope");
    server.answerPath(QStringLiteral("/broken.xml"), 200, "<rss><channel><item>");
    server.answerPath(QStringLiteral("/huge.xml"), 200, QByteArray(UpdateService::maxFeedBytes + 10, 'x'));
    const QString failed = QStringLiteral("Update check failed. Please try again later.");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/missing.xml"), failed},
        {QStringLiteral("/broken.xml"), failed},
        {QStringLiteral("/huge.xml"), failed},
    };
    for (const auto &[path, text] : cases) {
        auto service = makeService(QStringLiteral("1.0"), path);
        check(*service);
        EXPECT_EQ(service->errorMessage(), text) << path.toStdString();
        EXPECT_FALSE(service->isUpdateAvailable());
    }

    // Nothing listens on a port just closed.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    UpdateService refused(network, opener,
                          {QUrl(QStringLiteral("http://127.0.0.1:%1/a.xml").arg(port)), QStringLiteral("1.0")}, clock);
    check(refused);
    EXPECT_EQ(refused.errorMessage(), QStringLiteral("Unable to reach update server. Please try again later."));
}

// A feed server that floods while the program is busy gets no more memory out
// of it than the feed's cap.
TEST_F(UpdateServiceTest, AFloodingFeedCostsAboutItsCap)
{
    FloodingHttpServer flood("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n",
                             PeakMemory::floodBytes);
    UpdateService service(network, opener, {flood.url(QStringLiteral("/appcast.xml")), QStringLiteral("1.0")}, clock);
    service.checkForUpdates();
    const std::optional<qint64> rise = PeakMemory::riseDuring([&] {
        flood.floodWhileTheClientIsBusy();
        ASSERT_TRUE(waitUntil([&] { return !service.isCheckingForUpdates(); }));
    });
    EXPECT_EQ(service.errorMessage(), QStringLiteral("Update check failed. Please try again later."));
    EXPECT_FALSE(service.isUpdateAvailable());
    if (rise)
        EXPECT_LT(*rise, PeakMemory::allowedRise(UpdateService::maxFeedBytes)) << *rise / (1024 * 1024) << " MB";
}

TEST_F(UpdateServiceTest, TimesOutOnTheClockWhenTheServerNeverAnswers)
{
    auto service = makeService(QStringLiteral("1.0"), QStringLiteral("/silent.xml"));
    service->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    clock.advance(UpdateService::feedTimeout);
    ASSERT_TRUE(waitUntil([&] { return !service->isCheckingForUpdates(); }));
    EXPECT_EQ(service->errorMessage(), QStringLiteral("Connection timed out. Please try again."));
}

TEST_F(UpdateServiceTest, InstallOpensOnlyAWebDownloadOfTheFoundRelease)
{
    serve(
        appcastItem(QStringLiteral("3.0"), QString(), QStringLiteral("https://downloads.example.com/wenu-3.0.tar.gz")));
    auto service = makeService(QStringLiteral("1.0"));
    check(*service);
    service->installUpdate();
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://downloads.example.com/wenu-3.0.tar.gz"))});
    EXPECT_TRUE(service->dismissedForSession());
    EXPECT_FALSE(service->isInstallingUpdate());
    EXPECT_EQ(service->errorMessage(), std::nullopt);

    // A feed pointing at a local file or a script, at a download that can be
    // swapped on the way or at one carrying credentials is never handed to the desktop.
    for (const QString &url : {QStringLiteral("file:///usr/bin/xterm"), QStringLiteral("javascript:alert(1)"),
                               QStringLiteral("http://downloads.example.com/wenu-3.0.tar.gz"),
                               QStringLiteral("https://user:password@downloads.example.com/wenu-3.0.tar.gz"),
                               QStringLiteral("https://token@downloads.example.com/wenu-3.0.tar.gz")}) {
        opener.opened.clear();
        serve(appcastItem(QStringLiteral("3.0"), QString(), url));
        auto hostile = makeService(QStringLiteral("1.0"));
        check(*hostile);
        hostile->installUpdate();
        EXPECT_TRUE(opener.opened.isEmpty()) << url.toStdString();
        EXPECT_EQ(hostile->errorMessage(), QStringLiteral("Update check failed. Please try again later."));
        EXPECT_FALSE(hostile->dismissedForSession()) << "the prompt returns";
        EXPECT_TRUE(hostile->shouldShowUpdatePrompt());
    }
}

// The launcher's verdict decides: a download that no browser opened is a
// failed install, said on the page, and the prompt comes back to try again.
TEST_F(UpdateServiceTest, AnInstallIsDoneOnlyOnceABrowserTookTheDownload)
{
    serve(
        appcastItem(QStringLiteral("3.0"), QString(), QStringLiteral("https://downloads.example.com/wenu-3.0.tar.gz")));
    const QString noBrowser = QStringLiteral("Update failed: no browser could open the download.");
    struct Case
    {
        const char *name;
        bool answersLater;
        bool opened;
    };
    for (const Case &c : {Case{"fails at once", false, false}, Case{"fails after a while", true, false},
                          Case{"opens after a while", true, true}}) {
        SCOPED_TRACE(c.name);
        opener.opened.clear();
        opener.succeeds = c.opened;
        if (c.answersLater)
            opener.launchAnswer.emplace();
        auto service = makeService(QStringLiteral("1.0"));
        check(*service);
        UpdatePrompt prompt(*service, {});
        prompt.updateNow();
        if (c.answersLater) {
            // The launcher is still at work: the button waits, and a second press opens nothing more.
            EXPECT_TRUE(service->isInstallingUpdate());
            EXPECT_FALSE(prompt.isUpdateEnabled());
            service->installUpdate();
            EXPECT_EQ(opener.opened.size(), 1);
            opener.launchAnswer->settle(c.opened);
            opener.launchAnswer.reset();
        }
        ASSERT_TRUE(waitUntil([&] { return !service->isInstallingUpdate(); }));
        EXPECT_EQ(opener.opened.size(), 1);
        EXPECT_TRUE(prompt.isUpdateEnabled());
        if (c.opened) {
            EXPECT_EQ(prompt.errorMessage(), std::nullopt);
            EXPECT_FALSE(service->shouldShowUpdatePrompt());
            continue;
        }
        EXPECT_EQ(prompt.errorMessage(), noBrowser);
        EXPECT_TRUE(service->shouldShowUpdatePrompt()) << "the prompt returns";
        // The next press tries again.
        opener.succeeds = true;
        prompt.updateNow();
        EXPECT_EQ(opener.opened.size(), 2);
        EXPECT_EQ(prompt.errorMessage(), std::nullopt);
    }
}

TEST_F(UpdateServiceTest, ChecksInTheBackgroundOnStartAndEveryDay)
{
    serve(appcastItem(QStringLiteral("1.0")));
    auto service = makeService(QStringLiteral("1.0"));
    service->start();
    QSignalSpy checked(service.get(), &UpdateService::changed);
    // The first check must be over, or the next one is skipped as still running.
    ASSERT_TRUE(waitUntil([&] { return !checked.isEmpty(); }));
    clock.advance(UpdateService::checkInterval);
    EXPECT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
}

TEST_F(UpdateServiceTest, PromptFollowsTheServiceAndOffersDismissalOnlyWhenNotForced)
{
    LogRecorder log;
    serve(appcastItem(QStringLiteral("2.0"), QStringLiteral("<wenu:forceUpdate>true</wenu:forceUpdate>")));
    auto forcedService = makeService(QStringLiteral("1.0"));
    check(*forcedService);
    int dismissed = 0;
    UpdatePrompt forced(*forcedService, [&] { ++dismissed; });
    EXPECT_EQ(forced.title(), QStringLiteral("Update Required"));
    EXPECT_FALSE(forced.canDismiss());
    forced.later();
    forced.skipForNow();
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(forcedService->shouldShowUpdatePrompt());

    serve(appcastItem(QStringLiteral("2.0")));
    auto service = makeService(QStringLiteral("1.0"));
    UpdatePrompt prompt(*service, [&] { ++dismissed; });
    EXPECT_EQ(prompt.newVersion(), QStringLiteral("—"));
    check(*service);
    EXPECT_EQ(prompt.title(), QStringLiteral("Update Available"));
    EXPECT_EQ(prompt.currentVersion(), QStringLiteral("1.0"));
    EXPECT_EQ(prompt.newVersion(), QStringLiteral("2.0"));
    EXPECT_EQ(prompt.releaseNotes(), QStringLiteral("Notes for 2.0"));
    prompt.later();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(service->shouldShowUpdatePrompt());
    EXPECT_TRUE(log.contains(QStringLiteral("🔄 Later button tapped")));

    prompt.updateNow();
    EXPECT_TRUE(log.contains(QStringLiteral("🔄 Installing update...")));
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(UpdateServiceTest, ADismissalThatTakesThePromptAwayStillRunsItsAction)
{
    serve(appcastItem(QStringLiteral("2.0")));
    auto service = makeService(QStringLiteral("1.0"));
    check(*service);
    int dismissed = 0;
    // As the screen switch does: the page, and its prompt, go as soon as the update is put off.
    auto *prompt = new UpdatePrompt(*service, [&] { ++dismissed; });
    QObject::connect(service.get(), &UpdateService::changed, prompt, [&] {
        if (!service->shouldShowUpdatePrompt())
            delete prompt;
    });
    prompt->skipForNow();
    EXPECT_EQ(dismissed, 1);
}
