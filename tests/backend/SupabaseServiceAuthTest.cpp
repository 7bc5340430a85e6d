#include "support/SupabaseServiceFixture.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

using namespace wenu;

namespace {

using namespace std::chrono_literals;

// --- sign-up and sign-in ------------------------------------------------------

struct SignUpCase
{
    const char *name;
    bool confirmationRequired;
    std::optional<QString> displayName;
    QJsonObject sentMetadata;
    QString resultLine;
    QString nameLine; // empty: none
};

class SupabaseSignUp : public SupabaseServiceDevstack, public testing::WithParamInterface<SignUpCase>
{
};

TEST_P(SupabaseSignUp, SendsTheNameAsGivenAndSaysWhetherConfirmationIsPending)
{
    const SignUpCase &c = GetParam();
    const QString email = QStringLiteral("new@example.test");
    secrets << QStringLiteral("sign-up-password");
    devstack.setEmailConfirmation(c.confirmationRequired);
    logs.clear();

    const AuthUser user =
        expectOk(awaitTask(service->signUp(email, QStringLiteral("sign-up-password"), c.displayName)));
    EXPECT_EQ(user.email, email);
    EXPECT_EQ(user.emailConfirmedAt.has_value(), !c.confirmationRequired);
    EXPECT_EQ(user.userMetadata, c.sentMetadata);
    const auto signUps = requestsTo(QStringLiteral("/auth/v1/signup"));
    ASSERT_EQ(signUps.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(signUps[0]["body"].toString().toUtf8())["data"].toObject(), c.sentMetadata);

    const auto current = awaitTask(service->getCurrentUser());
    EXPECT_EQ(current.has_value(), !c.confirmationRequired);
    QStringList expected{QStringLiteral("📝 Attempting to sign up with email: new@example.test"), c.resultLine};
    if (!c.nameLine.isEmpty())
        expected << c.nameLine;
    EXPECT_EQ(logs, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SupabaseSignUp,
    testing::Values(
        SignUpCase{"active_with_name", false, QStringLiteral("Ada"), QJsonObject{{"display_name", "Ada"}},
                   QStringLiteral("✅ Sign up successful for user: new@example.test"),
                   QStringLiteral("✅ Display name 'Ada' stored in auth metadata")},
        SignUpCase{"pending_without_name",
                   true,
                   std::nullopt,
                   QJsonObject{},
                   QStringLiteral("📧 Sign up successful - email confirmation required for: new@example.test"),
                   {}},
        SignUpCase{"active_with_empty_name",
                   false,
                   QString(),
                   QJsonObject{},
                   QStringLiteral("✅ Sign up successful for user: new@example.test"),
                   {}},
        SignUpCase{"pending_with_blank_name", true, QStringLiteral("   "), QJsonObject{{"display_name", "   "}},
                   QStringLiteral("📧 Sign up successful - email confirmation required for: new@example.test"),
                   QStringLiteral("✅ Display name '   ' stored in auth metadata")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SupabaseServiceDevstack, SignInStoresTheSessionOrPassesTheServicesMessageAndCode)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"), QStringLiteral("right-password"));
    secrets << QStringLiteral("wrong-password");
    EXPECT_EQ(logs,
              QStringList{QStringLiteral("✅ Supabase client initialized with URL: ") + devstack.baseUrl().toString()});
    logs.clear();

    const ServiceError wrong = expectError(awaitTask(service->signIn(ada.email, QStringLiteral("wrong-password"))));
    ASSERT_TRUE(wrong.as<AuthError>());
    EXPECT_EQ(wrong.as<AuthError>()->code, "invalid_credentials");
    EXPECT_EQ(wrong.localizedDescription(), "Invalid login credentials (invalid_credentials)");
    EXPECT_EQ(awaitTask(service->getCurrentUser()), std::nullopt);

    expectOk(awaitTask(service->signIn(ada.email, ada.password)));
    const auto user = awaitTask(service->getCurrentUser());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, ada.id);
    EXPECT_EQ(awaitTask(service->getCurrentUserId()), ada.id.toLower());
    EXPECT_EQ(logs,
              (QStringList{QStringLiteral("🔐 Attempting to sign in with email: ada@example.test"),
                           QStringLiteral("❌ Sign in error: Invalid login credentials (invalid_credentials)"),
                           QStringLiteral("🔐 Attempting to sign in with email: ada@example.test"),
                           QStringLiteral("✅ Sign in successful for user: ada@example.test")}));
}

// --- the expiry margin --------------------------------------------------------

struct ExpiryCase
{
    const char *name;
    qint64 secondsLeft;
    bool refreshRefused;
    bool signedIn;
    bool tokenRenewed;
};

class SupabaseExpiry : public SupabaseServiceDevstack, public testing::WithParamInterface<ExpiryCase>
{
};

// Read by a new service over the same store, as after a restart.
TEST_P(SupabaseExpiry, SessionNearExpiryIsRefreshedAndCountsAsSignedOutOnlyWhenThatIsRefused)
{
    const ExpiryCase &c = GetParam();
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    const AuthSession signedIn = signIn(ada);
    secrets << signedIn.accessToken << signedIn.refreshToken;
    if (c.refreshRefused) {
        // Another device spends the refresh token first.
        const QJsonObject body{{"refresh_token", signedIn.refreshToken}};
        ASSERT_EQ(devstack
                      .request("POST", "/auth/v1/token?grant_type=refresh_token", QJsonDocument(body).toJson(),
                               devstack.userHeaders({}))
                      .status,
                  200);
    }
    service = makeService(devstack.baseUrl(), &store);
    // A refreshed token must outlive the jump of the clock.
    devstack.setAccessTokenLifetime(7200);
    setNowToSecondsBeforeExpiry(signedIn, c.secondsLeft);
    devstack.clearRequestLog();

    const auto user = awaitTask(service->getCurrentUser());
    EXPECT_EQ(user.has_value(), c.signedIn);
    const auto token = awaitTask(service->getAccessToken());
    EXPECT_EQ(token.has_value(), c.signedIn);
    if (token) {
        EXPECT_EQ(*token != signedIn.accessToken, c.tokenRenewed);
    }
    const auto userId = awaitTask(service->resolveUserId());
    EXPECT_EQ(userId.ok(), c.signedIn);
    if (userId)
        EXPECT_EQ(userId.value(), ada.id.toLower());
    else
        EXPECT_TRUE(userId.error().isNotAuthenticated());

    // A table operation asks no table when nobody is signed in.
    const auto profile = awaitTask(service->fetchDisplayName());
    EXPECT_EQ(profile.ok(), c.signedIn);
    if (!c.signedIn) {
        EXPECT_TRUE(profile.error().isNotAuthenticated());
        EXPECT_EQ(profile.error().localizedDescription(), "User not authenticated");
        EXPECT_TRUE(requestsTo(QStringLiteral("/rest/v1/profiles")).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Margin, SupabaseExpiry,
                         testing::Values(ExpiryCase{"in_31s", 31, true, true, false},
                                         ExpiryCase{"in_29s_refreshed", 29, false, true, true},
                                         ExpiryCase{"in_29s_refresh_refused", 29, true, false, false},
                                         ExpiryCase{"past_refresh_refused", -60, true, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// When even a fresh token lives less than the margin, the service's own check
// is what says signed out; the token and the user id are still given.
TEST_F(SupabaseServiceDevstack, TokensShorterThanTheMarginCountAsSignedOutButStillServeRequests)
{
    devstack.setAccessTokenLifetime(20);
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    signIn(ada);
    clock.setNow(QDateTime::currentDateTimeUtc());
    logs.clear();

    EXPECT_EQ(awaitTask(service->getCurrentUser()), std::nullopt);
    EXPECT_TRUE(logged(QStringLiteral("⚠️ Session is expired")));
    EXPECT_EQ(expectOk(awaitTask(service->resolveUserId())), ada.id.toLower());

    logs.clear();
    const auto token = awaitTask(service->getAccessToken());
    ASSERT_TRUE(token);
    EXPECT_EQ(logs.mid(logs.size() - 2),
              (QStringList{QStringLiteral("⚠️ Session is expired, refreshing for API request..."),
                           QStringLiteral("✅ Session refreshed for API request")}));
    const auto tokenUser = awaitTask(service->auth()->fetchUser(*token));
    ASSERT_TRUE(tokenUser.ok());
    EXPECT_EQ(tokenUser.value().id, ada.id);
    EXPECT_TRUE(expectError(awaitTask(service->fetchTimezone())).isNotAuthenticated());
}

TEST_F(SupabaseServiceDevstack, RunningSessionIsRefreshedAutomatically)
{
    const AuthSession signedIn = signIn(createUser(QStringLiteral("ada@example.test")));
    secrets << signedIn.accessToken << signedIn.refreshToken;
    QStringList announced;
    QEventLoop loop;
    QObject::connect(service->auth(), &AuthClient::tokenRefreshed, &loop, [&](const QString &token) {
        announced << token;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a safety net, not a measurement
    // A refreshed token must outlive the jump of the clock.
    devstack.setAccessTokenLifetime(7200);

    clock.advance(std::chrono::seconds(signedIn.secondsUntilExpiry(clock.now()) - 30));
    if (announced.isEmpty())
        loop.exec();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_NE(announced[0], signedIn.accessToken);
    EXPECT_EQ(awaitTask(service->getAccessToken()), announced[0]);
    EXPECT_TRUE(awaitTask(service->getCurrentUser()));
}

// --- browser round trips ------------------------------------------------------

TEST_F(SupabaseServiceDevstack, GoogleSignInRoundTrip)
{
    logs.clear();
    const QUrl address = expectOk(awaitTask(service->signInWithGoogle()));
    EXPECT_EQ(address.path(), "/auth/v1/authorize");
    EXPECT_EQ(QUrlQuery(address).queryItemValue("redirect_to", QUrl::FullyDecoded),
              SupabaseService::authCallbackURL().toString());
    EXPECT_EQ(logs,
              (QStringList{QStringLiteral("🔐 Initiating OAuth sign in with provider: google"),
                           QStringLiteral("✅ OAuth URL generated: ") + address.toString()}));

    const QUrl callback = redirectOf(address);
    secrets << QUrlQuery(callback).queryItemValue(QStringLiteral("code"));
    logs.clear();
    EXPECT_EQ(expectOk(awaitTask(service->handleAuthCallback(callback))), AuthFlow::signIn);
    EXPECT_EQ(logs,
              (QStringList{QStringLiteral("🔗 Handling auth callback URL: wenudesktop://auth/callback"),
                           QStringLiteral("✅ OAuth callback handled successfully")}));

    const auto user = awaitTask(service->getCurrentUser());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->email, "google.user@devstack.local");
    EXPECT_TRUE(awaitTask(service->isOAuthUser()));
    EXPECT_EQ(awaitTask(service->getAuthProvider()), "google");
}

TEST_F(SupabaseServiceDevstack, RecoveryRoundTripSaysItWasARecoveryAndSetsThePassword)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"), QStringLiteral("old-password"));
    secrets << QStringLiteral("new-password");
    logs.clear();
    expectOk(awaitTask(service->sendPasswordReset(ada.email)));
    EXPECT_EQ(logs,
              (QStringList{QStringLiteral("📧 Sending password reset email to: ada@example.test"),
                           QStringLiteral("✅ Password reset email sent")}));

    const QJsonArray emails = devstack.emails();
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(emails[0]["kind"].toString(), "recovery");
    const QUrl link(emails[0]["link"].toString());
    EXPECT_EQ(QUrlQuery(link).queryItemValue("redirect_to", QUrl::FullyDecoded), "wenudesktop://auth/callback");
    const QUrl callback = redirectOf(link);
    secrets << QUrlQuery(link).queryItemValue(QStringLiteral("token"))
            << QUrlQuery(callback).queryItemValue(QStringLiteral("code"));

    EXPECT_EQ(expectOk(awaitTask(service->handleAuthCallback(callback))), AuthFlow::recovery);
    EXPECT_EQ(awaitTask(service->getCurrentUserId()), ada.id.toLower());
    EXPECT_FALSE(awaitTask(service->isOAuthUser()));
    EXPECT_EQ(awaitTask(service->getAuthProvider()), "email");

    logs.clear();
    expectOk(awaitTask(service->updatePassword(QStringLiteral("new-password"))));
    EXPECT_EQ(logs,
              (QStringList{QStringLiteral("🔑 Attempting to update password"),
                           QStringLiteral("✅ Password updated successfully")}));
    expectOk(awaitTask(service->signIn(ada.email, QStringLiteral("new-password"))));
    const ServiceError old = expectError(awaitTask(service->signIn(ada.email, QStringLiteral("old-password"))));
    EXPECT_EQ(old.as<AuthError>()->code, "invalid_credentials");
}

struct CallbackCase
{
    const char *name;
    QString address;
    bool roundTripPending;
    AuthError::Kind kind;
    QString shown; // the address as logged
};

class SupabaseRejectedCallback : public SupabaseServiceDevstack, public testing::WithParamInterface<CallbackCase>
{
};

TEST_P(SupabaseRejectedCallback, IsRefusedWithoutAnExchangeAndLoggedWithoutItsCredentials)
{
    const CallbackCase &c = GetParam();
    if (c.roundTripPending)
        expectOk(awaitTask(service->signInWithGoogle()));
    secrets << QStringLiteral("chosen-by-a-web-page") << QStringLiteral("stolen-token") << QStringLiteral("hunter2");
    devstack.clearRequestLog();
    logs.clear();

    const ServiceError error = expectError(awaitTask(service->handleAuthCallback(QUrl(c.address))));
    ASSERT_TRUE(error.as<AuthError>());
    EXPECT_EQ(error.as<AuthError>()->kind, c.kind);
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0], QStringLiteral("🔗 Handling auth callback URL: ") + c.shown);
    EXPECT_EQ(logs[1], QStringLiteral("❌ OAuth callback error: ") + error.description());
    EXPECT_TRUE(requestsTo(QStringLiteral("/auth/v1/token")).isEmpty());
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_EQ(awaitTask(service->getCurrentUser()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SupabaseRejectedCallback,
    testing::Values(CallbackCase{"nothing_pending", "wenudesktop://auth/callback?code=chosen-by-a-web-page", false,
                                 AuthError::Kind::invalidCallback, "wenudesktop://auth/callback"},
                    CallbackCase{"other_host", "wenudesktop://evil/callback?code=chosen-by-a-web-page", true,
                                 AuthError::Kind::invalidCallback, "wenudesktop://evil/callback"},
                    CallbackCase{"other_path", "wenudesktop://auth/other?code=chosen-by-a-web-page", true,
                                 AuthError::Kind::invalidCallback, "wenudesktop://auth/other"},
                    CallbackCase{"other_scheme", "https://auth/callback?code=chosen-by-a-web-page", true,
                                 AuthError::Kind::invalidCallback, "https://auth/callback"},
                    CallbackCase{"user_info", "wenudesktop://someone:hunter2@auth/callback?code=chosen-by-a-web-page",
                                 true, AuthError::Kind::invalidCallback, "wenudesktop://auth/callback"},
                    CallbackCase{"tokens_in_fragment",
                                 "wenudesktop://auth/callback#access_token=stolen-token&type=recovery", true,
                                 AuthError::Kind::invalidCallback, "wenudesktop://auth/callback"},
                    CallbackCase{"reported_error",
                                 "wenudesktop://auth/callback?error=access_denied&error_description=Denied", true,
                                 AuthError::Kind::callbackError, "wenudesktop://auth/callback"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- sign-out -----------------------------------------------------------------

TEST_F(SupabaseServiceDevstack, SignOutStopsRealtimeFirstAndEndsEverySession)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    signIn(ada);
    InMemorySessionStore otherStore;
    const auto otherDevice = makeService(devstack.baseUrl(), &otherStore);
    signIn(ada, otherDevice.get());
    QList<bool> sessionStoredWhenStopped;
    service->setRealtimeStopper([&]() -> QCoro::Task<> {
        sessionStoredWhenStopped << storedSession().has_value();
        co_return;
    });
    logs.clear();

    expectOk(awaitTask(service->signOut()));
    EXPECT_EQ(sessionStoredWhenStopped, QList<bool>{true});
    EXPECT_EQ(logs, QStringList{QStringLiteral("✅ Signed out successfully")});
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_EQ(awaitTask(service->getCurrentUser()), std::nullopt);
    const auto logouts = requestsTo(QStringLiteral("/auth/v1/logout"));
    ASSERT_EQ(logouts.size(), 1);
    EXPECT_TRUE(logouts[0]["query"].toString().contains("scope=global"));
    // The other device's session ended too.
    EXPECT_FALSE(awaitTask(otherDevice->auth()->refreshSession()).ok());
}

TEST_F(SupabaseServiceDevstack, SignOutRemovesTheLocalSessionWhenTheServerCannotBeReached)
{
    signIn(createUser(QStringLiteral("ada@example.test")));
    service = makeService(deadAddress(), &store);
    logs.clear();

    const ServiceError error = expectError(awaitTask(service->signOut()));
    ASSERT_TRUE(error.as<AuthError>());
    EXPECT_EQ(error.as<AuthError>()->kind, AuthError::Kind::network);
    EXPECT_EQ(logs, QStringList{QStringLiteral("❌ Sign out error: ") + error.localizedDescription()});
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_EQ(awaitTask(service->getCurrentUser()), std::nullopt);
}

} // namespace
