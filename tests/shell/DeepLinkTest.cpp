#include "shell/links/DeepLink.h"
#include "base/Log.h"
#include "shell/links/AppDelegate.h"
#include "shell/links/DeepLinkRouter.h"
#include "shell/links/GoogleSignInService.h"

#include "base/ManualClock.h"
#include "base/NotificationCenter.h"
#include "support/LogRecorder.h"
#include "support/ShellFakes.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace wenu;
using namespace std::chrono_literals;

namespace {

const QString google = QStringLiteral("com.googleusercontent.apps.123-abc");

class DeepLinkRouterTest : public ::testing::Test
{
protected:
    void route(const QString &url) { QCoro::waitFor(router.handleDeepLink(QUrl(url))); }

    Journal journal;
    FakeShellBackend backend{journal};
    FakeShellState state{journal};
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    int broughtToFront = 0;
    QList<QUrl> googleCallbacks;
    DeepLinkRouter router{backend,
                          state,
                          google,
                          {[this](const QUrl &url) { googleCallbacks.append(url); }, [this] { ++broughtToFront; }},
                          clock};
    LogRecorder log;
};

} // namespace

TEST(DeepLink, RoutesOnlyTheCallbackAddressToTheBackend)
{
    using K = DeepLinkRoute::Kind;
    const std::pair<const char *, DeepLinkRoute> cases[] = {
        {"wenudesktop://auth/callback?code=abc", {K::authCallback, false}},
        {"wenudesktop://auth/callback?code=abc&type=recovery", {K::authCallback, true}},
        {"wenudesktop://auth/callback#type%3Drecovery", {K::authCallback, true}},
        {"wenudesktop://auth/callback?type=RECOVERY", {K::authCallback, false}}, // letter case counts
        {"wenudesktop://settings/open?code=abc", {K::otherAppLink, false}},
        {"wenudesktop://auth/callback/extra?code=abc", {K::otherAppLink, false}},
        {"WenuDesktop://auth/callback?code=abc", {K::authCallback, false}}, // QUrl lower-cases schemes
        {"com.googleusercontent.apps.123-abc:/oauth2redirect?code=x", {K::googleCallback, false}},
        {"https://example.com/auth/callback?code=abc", {K::unknownScheme, false}},
        {"no-scheme-at-all", {K::unknownScheme, false}},
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(routeDeepLink(QUrl(QString::fromUtf8(url)), google), expected) << url;
    EXPECT_EQ(routeDeepLink(QUrl(QStringLiteral("x:/y")), QString()).kind, K::unknownScheme);
    EXPECT_EQ(reversedClientScheme(QStringLiteral("123-abc.apps.googleusercontent.com")), google);
}

TEST(DeepLink, LogTextKeepsSchemeHostAndPathOnly)
{
    EXPECT_EQ(deepLinkLogText(QUrl(QStringLiteral("wenudesktop://auth/callback?code=secret#access_token=t"))),
              QStringLiteral("wenudesktop://auth/callback"));
    EXPECT_EQ(deepLinkLogText(QUrl(QStringLiteral("https://user:pw@example.com/a%0Ab?x=1"))),
              QStringLiteral("https://example.com/a%0Ab"));
}

TEST(DeepLink, AnAddressThatDoesNotParseIsLoggedAsAParsedOneIs)
{
    const std::pair<const char *, const char *> cases[] = {
        {"wenudesktop://auth/callback?code=SECRET123%zz", "wenudesktop://auth/callback"},
        {"wenudesktop://auth/callback#access_token=SECRET123%", "wenudesktop://auth/callback"},
        {"wenudesktop://auth/callback?code=SECRET123", "wenudesktop://auth/callback"},
        {"https://user:SECRET123@exa mple.com/path?x", "https://exa mple.com/path"},
        {"wenudesktop:%zz?code=SECRET123", "wenudesktop:%zz"},
        {"auth/callback?code=SECRET123", "auth/callback"},
        {"wenudesktop://auth/a\nb%zz?code=SECRET123", "wenudesktop://auth/a\\nb%zz"},
        {"--no-such-option", "--no-such-option"},
    };
    for (const auto &[address, logged] : cases) {
        const QString text = deepLinkLogText(QString::fromUtf8(address));
        EXPECT_FALSE(text.contains(QLatin1String("SECRET123"))) << address;
        EXPECT_EQ(text, QString::fromUtf8(logged)) << address;
    }
}

TEST_F(DeepLinkRouterTest, ASignInCallbackSignsInMarksTheAppAndStartsRealtime)
{
    backend.user = SignedInUser{QStringLiteral("a@example.com")};
    route(QStringLiteral("wenudesktop://auth/callback?code=secret-code"));
    EXPECT_EQ(journal.calls,
              QStringList({QStringLiteral("handleAuthCallback"), QStringLiteral("currentUser"),
                           QStringLiteral("setAuthenticated(1)"), QStringLiteral("registerDesktopApp"),
                           QStringLiteral("startListening")}));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ OAuth authentication successful")));
    for (const QString &line : log.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("secret-code"))) << line.toStdString();
}

TEST_F(DeepLinkRouterTest, ShowsThePasswordResetWhenTheClientFinishedARecovery)
{
    // With PKCE the recovery redirect carries only "?code=": the client knows the flow.
    backend.user = SignedInUser{};
    backend.callbackOutcome = {AuthCallbackOutcome::Flow::recovery, QString()};
    state.authenticated = true;
    route(QStringLiteral("wenudesktop://auth/callback?code=c"));
    EXPECT_EQ(journal.calls,
              QStringList({QStringLiteral("handleAuthCallback"), QStringLiteral("currentUser"),
                           QStringLiteral("setShowingPasswordReset(1)"), QStringLiteral("setAuthenticated(1)"),
                           QStringLiteral("registerDesktopApp"), QStringLiteral("startListening")}));
    journal.calls.clear();
    clock.advance(500ms);
    EXPECT_EQ(journal.calls, QStringList({QStringLiteral("setShowingPasswordReset(1)")}));
    EXPECT_TRUE(log.contains(QStringLiteral("🔑 Ensuring password reset modal is visible")));

    journal.calls.clear();
    backend.callbackOutcome = {AuthCallbackOutcome::Flow::signIn, QString()};
    route(QStringLiteral("wenudesktop://auth/callback?code=c&type=recovery"));
    EXPECT_TRUE(journal.calls.contains(QStringLiteral("setShowingPasswordReset(1)"))) << "the address says recovery";
}

TEST_F(DeepLinkRouterTest, LeavesEverythingElseAlone)
{
    backend.user = SignedInUser{};
    route(QStringLiteral("wenudesktop://settings/open?code=planted"));
    route(QStringLiteral("https://evil.example/auth/callback?code=planted"));
    EXPECT_TRUE(backend.exchanged.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Unknown URL scheme: https")));

    backend.callbackOutcome = {std::nullopt, QStringLiteral("No sign-in is pending")};
    QStringList failures;
    QObject::connect(&router, &DeepLinkRouter::authCallbackFailed, [&](const QString &why) { failures << why; });
    route(QStringLiteral("wenudesktop://auth/callback?code=unasked"));
    EXPECT_EQ(journal.calls, QStringList({QStringLiteral("handleAuthCallback")})) << "a refused code changes nothing";
    EXPECT_EQ(failures, QStringList{QStringLiteral("No sign-in is pending")}) << "but the sign-in screen hears of it";
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Deep link handling error: No sign-in is pending")));

    journal.calls.clear();
    backend.callbackOutcome = {AuthCallbackOutcome::Flow::signIn, QString()};
    backend.user.reset();
    route(QStringLiteral("wenudesktop://auth/callback?code=c"));
    EXPECT_EQ(journal.calls, QStringList({QStringLiteral("handleAuthCallback"), QStringLiteral("currentUser")}));
}

TEST_F(DeepLinkRouterTest, AGoogleCallbackGoesToTheGoogleClientAndBringsThePanelForward)
{
    route(google + QStringLiteral(":/oauth2redirect?code=x"));
    EXPECT_EQ(googleCallbacks.size(), 1);
    EXPECT_EQ(broughtToFront, 1);
    EXPECT_TRUE(journal.calls.isEmpty());
}

TEST(GoogleSignInService, SaysTheBrowserIsUsedAndFinishesNoSignInOfItsOwn)
{
    LogRecorder log;
    GoogleSignInService service(QStringLiteral("123-abc.apps.googleusercontent.com"));
    EXPECT_TRUE(log.contains(QStringLiteral("ℹ️ [GoogleSignIn] Native sign-in disabled, using browser OAuth")));
    EXPECT_FALSE(service.handleUrl(QUrl(google + QStringLiteral(":/oauth2redirect?code=secret-code"))));
    EXPECT_FALSE(log.lines.join(u'\n').contains(QStringLiteral("secret-code"))) << "a callback's query is never logged";
}

TEST(AppDelegate, PostsOpenMiniPanelAndTheFirstOpenedUrl)
{
    NotificationCenter center;
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    QStringList posted;
    QList<QVariant> urls;
    center.addObserver(QStringLiteral("OpenMiniPanel"), nullptr,
                       [&](const auto &) { posted.append(QStringLiteral("OpenMiniPanel")); });
    center.addObserver(QStringLiteral("HandleDeepLink"), nullptr, [&](const NotificationCenter::Notification &note) {
        urls.append(note.userInfo.value(QStringLiteral("url")));
    });
    AppDelegate delegate(center, clock);
    delegate.applicationDidFinishLaunching();
    clock.advance(299ms);
    EXPECT_TRUE(posted.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(posted.size(), 1);
    EXPECT_TRUE(delegate.applicationShouldHandleReopen());
    EXPECT_EQ(posted.size(), 2);

    delegate.openUrls({});
    delegate.openUrls(
        {QUrl(QStringLiteral("wenudesktop://auth/callback?code=1")), QUrl(QStringLiteral("wenudesktop://x"))});
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.first().typeId(), QMetaType::QUrl);
    EXPECT_EQ(urls.first().toUrl(), QUrl(QStringLiteral("wenudesktop://auth/callback?code=1")));
}

TEST(LogText, OutsideTextCannotSplitOrForgeLogLines)
{
    EXPECT_EQ(escapedForLog(QStringLiteral("1.2\n✅ [UpdateService] forged\t\x1b[31m")),
              QStringLiteral("1.2\\n✅ [UpdateService] forged\\t\\u{1b}[31m"));
    EXPECT_EQ(escapedForLog(QStringLiteral("plain é 🎯")), QStringLiteral("plain é 🎯"));
}
