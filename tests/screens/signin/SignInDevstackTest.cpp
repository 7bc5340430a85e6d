#include "app/BackendShellAdapter.h"
#include "app/BackendSignIn.h"
#include "backend/service/RealtimeSyncService.h"
#include "base/NotificationCenter.h"
#include "screens/signin/ForgotPasswordOverlayView.h"
#include "screens/signin/LoginOverlayView.h"
#include "screens/signin/PasswordResetView.h"
#include "shell/links/DeepLinkRouter.h"
#include "support/RecordingUrlOpener.h"
#include "support/ShellFakes.h"
#include "support/SupabaseServiceFixture.h"

namespace {

// The sign-in screens' logic over the real backend service and the stand-in;
// the fixture fails a test whose log carries a password, code or token.
class SignInDevstack : public SupabaseServiceDevstack
{
protected:
    void SetUp() override
    {
        SupabaseServiceDevstack::SetUp();
        backend = std::make_unique<BackendSignIn>(*service);
        overlay = std::make_unique<LoginOverlayView>(
            LoginOverlayView::Services{*backend, browser, [this] { ++signedIn; }, {}, clock});
    }
    void TearDown() override
    {
        overlay.reset();
        backend.reset();
        SupabaseServiceDevstack::TearDown();
    }

    void typeSignIn(const QString &email, const QString &password)
    {
        secrets << password;
        overlay->setEmail(email);
        overlay->setPassword(password);
    }
    // Presses the primary button and waits until the request has come back.
    void submit()
    {
        ASSERT_TRUE(overlay->canSubmit());
        const int before = signedIn;
        overlay->submit();
        ASSERT_TRUE(waitUntil([&] { return !overlay->isLoading() || signedIn > before; }));
    }

    RecordingUrlOpener browser;
    std::unique_ptr<BackendSignIn> backend;
    std::unique_ptr<LoginOverlayView> overlay;
    int signedIn = 0;
};

TEST_F(SignInDevstack, ASignUpWithoutConfirmationSignsInAtOnce)
{
    overlay->toggleMode();
    overlay->setDisplayName(QStringLiteral("  Ada Lovelace "));
    overlay->setConfirmPassword(QStringLiteral("analytical engine"));
    typeSignIn(QStringLiteral(" ada@example.test "), QStringLiteral("analytical engine"));
    submit();
    EXPECT_EQ(signedIn, 1);
    ASSERT_TRUE(storedSession());
    EXPECT_EQ(storedSession()->user.email, "ada@example.test");
    EXPECT_EQ(storedSession()->user.userMetadata.value("display_name").toString(), "Ada Lovelace");
}

TEST_F(SignInDevstack, ASignUpAwaitingConfirmationSignsInOnlyAfterTheMailedLink)
{
    devstack.setEmailConfirmation(true);
    overlay->toggleMode();
    overlay->setDisplayName(QStringLiteral("Ada"));
    overlay->setConfirmPassword(QStringLiteral("analytical engine"));
    typeSignIn(QStringLiteral("ada@example.test"), QStringLiteral("analytical engine"));
    submit();
    EXPECT_EQ(signedIn, 0);
    EXPECT_EQ(overlay->successMessage(), "Account created! Please check your email to confirm your account.");
    EXPECT_FALSE(overlay->isSignUpMode());
    EXPECT_FALSE(storedSession());

    typeSignIn(overlay->email(), QStringLiteral("analytical engine"));
    submit();
    EXPECT_EQ(overlay->errorMessage(), "Please confirm your email before signing in");
    EXPECT_EQ(signedIn, 0);

    const QJsonArray emails = devstack.emails();
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(emails[0]["kind"].toString(), "signup");
    redirectOf(QUrl(emails[0]["link"].toString()));
    submit();
    EXPECT_EQ(signedIn, 1);
}

// The stand-in's own refusals arrive as the overlay's words; the form keeps
// what was typed.
TEST_F(SignInDevstack, RefusalsShowTheOverlaysMessages)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"), QStringLiteral("the right one"));

    typeSignIn(ada.email, QStringLiteral("the wrong one"));
    submit();
    EXPECT_EQ(overlay->errorMessage(), "Invalid email or password");
    EXPECT_EQ(overlay->password(), "the wrong one");

    typeSignIn(QStringLiteral("nobody@example.test"), QStringLiteral("the right one"));
    submit();
    EXPECT_EQ(overlay->errorMessage(), "Invalid email or password");

    overlay->toggleMode();
    overlay->setDisplayName(QStringLiteral("Ada again"));
    overlay->setConfirmPassword(QStringLiteral("the right one"));
    typeSignIn(ada.email, QStringLiteral("the right one"));
    submit();
    EXPECT_EQ(overlay->errorMessage(), "An account with this email already exists");
    EXPECT_EQ(signedIn, 0);

    // Nobody answers.
    service = makeService(deadAddress(), &store);
    backend = std::make_unique<BackendSignIn>(*service);
    overlay = std::make_unique<LoginOverlayView>(
        LoginOverlayView::Services{*backend, browser, [this] { ++signedIn; }, {}, clock});
    typeSignIn(ada.email, QStringLiteral("the right one"));
    submit();
    EXPECT_EQ(overlay->errorMessage(), "Network error. Please check your connection.");
}

// The Google button hands the backend's page to the browser; the callback it
// comes back with signs the user in through the deep links. A callback that
// fails frees the button with the reason.
TEST_F(SignInDevstack, GoogleSignsInThroughTheBrowserAndTheCallback)
{
    NotificationCenter center;
    RealtimeSyncService realtime(*service, center);
    BackendShellAdapter shellBackend(*service, realtime);
    Journal journal;
    FakeShellState state(journal);
    DeepLinkRouter router(shellBackend, state, QString(), {}, clock);
    QObject::connect(&router, &DeepLinkRouter::authCallbackFailed,
                     [this](const QString &why) { overlay->googleCallbackFailed(why); });

    overlay->signInWithGoogle();
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_TRUE(overlay->isGoogleLoading());
    const QUrl callback = redirectOf(browser.opened.first());
    awaitTask(router.handleDeepLink(callback));
    EXPECT_TRUE(state.authenticated);
    EXPECT_FALSE(journal.calls.contains("setShowingPasswordReset(1)"));
    ASSERT_TRUE(storedSession());
    awaitTask(realtime.stopListening());

    // Signed out again, a new overlay's attempt whose callback is refused.
    expectOk(awaitTask(service->signOut()));
    state.authenticated = false;
    overlay = std::make_unique<LoginOverlayView>(
        LoginOverlayView::Services{*backend, browser, [this] { ++signedIn; }, {}, clock});
    overlay->signInWithGoogle();
    ASSERT_TRUE(waitUntil([&] { return browser.opened.size() == 2; }));
    awaitTask(router.handleDeepLink(callback));
    EXPECT_FALSE(state.authenticated);
    EXPECT_FALSE(overlay->isGoogleLoading());
    EXPECT_TRUE(overlay->errorMessage() && overlay->errorMessage()->startsWith("Google sign in failed: "))
        << overlay->errorMessage().value_or("none").toStdString();
}

// The forgotten-password sheet mails a link; opened, it comes back through the
// program's deep links, which show the reset card over the signed-in panel; the
// new password works from then on.
TEST_F(SignInDevstack, TheMailedResetLinkLeadsToANewPassword)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"), QStringLiteral("forgotten one"));
    ForgotPasswordOverlayView sheet(*backend);
    sheet.setEmail(QStringLiteral(" ada@example.test"));
    sheet.sendResetLink();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isLoading(); }));
    EXPECT_EQ(sheet.successMessage(), "Password reset email sent! Check your inbox.");

    const QJsonArray emails = devstack.emails();
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(emails[0]["kind"].toString(), "recovery");
    const QUrl callback = redirectOf(QUrl(emails[0]["link"].toString()));

    NotificationCenter center;
    RealtimeSyncService realtime(*service, center);
    BackendShellAdapter shellBackend(*service, realtime);
    Journal journal;
    FakeShellState state(journal);
    DeepLinkRouter router(shellBackend, state, QString(), {}, clock);
    awaitTask(router.handleDeepLink(callback));
    EXPECT_TRUE(journal.calls.contains("setShowingPasswordReset(1)"));
    EXPECT_TRUE(state.authenticated);

    bool showingReset = true;
    PasswordResetView card(
        *backend, [&] { showingReset = false; }, clock);
    const QString chosen = QStringLiteral("remembered one");
    secrets << chosen;
    card.setNewPassword(chosen);
    card.setConfirmPassword(chosen);
    card.updatePassword();
    ASSERT_TRUE(waitUntil([&] { return !card.isLoading(); }));
    EXPECT_EQ(card.successMessage(), "Password updated successfully!");
    clock.advance(PasswordResetView::closeDelay);
    EXPECT_FALSE(showingReset);
    awaitTask(realtime.stopListening());

    expectOk(awaitTask(service->signOut()));
    typeSignIn(ada.email, QStringLiteral("forgotten one"));
    submit();
    EXPECT_EQ(overlay->errorMessage(), "Invalid email or password");
    typeSignIn(ada.email, chosen);
    submit();
    EXPECT_EQ(signedIn, 1);
}

} // namespace
