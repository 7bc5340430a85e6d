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

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <vector>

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
// fails frees the button and says why.
TEST_F(SignInDevstack, GoogleSignsInThroughTheBrowserAndTheCallback)
{
    NotificationCenter center;
    RealtimeSyncService realtime(*service, center);
    BackendShellAdapter shellBackend(*service, realtime);
    Journal journal;
    FakeShellState state(journal);
    DeepLinkRouter router(shellBackend, state, QString(), {}, clock);
    QObject::connect(&router, &DeepLinkRouter::authCallbackFailed,
                     [this](const QString &why, bool linkSpent) { overlay->authCallbackFailed(why, linkSpent); });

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
    // The callback was used already: only a new sign-in helps.
    EXPECT_EQ(overlay->errorMessage(), LoginOverlayView::spentLinkMessage);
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

// The program's deep-link handling over the real backend service, without the
// realtime listeners and profile writes that follow a sign-in.
class CallbackBackend : public ShellBackend
{
public:
    explicit CallbackBackend(BackendShellAdapter &real)
        : m_real(real)
    { }
    QCoro::Task<std::optional<SignedInUser>> currentUser() override { return m_real.currentUser(); }
    QCoro::Task<AuthCallbackOutcome> handleAuthCallback(QUrl url) override
    {
        return m_real.handleAuthCallback(std::move(url));
    }
    QCoro::Task<> registerDesktopApp() override { co_return; }
    QCoro::Task<> startListening() override { co_return; }
    QCoro::Task<> ensureConnected() override { co_return; }
    QCoro::Task<> forceReconnect() override { co_return; }

private:
    BackendShellAdapter &m_real;
};

// The sign-in screens and the deep links over the real service, and the links
// the stand-in mails.
class SignInLinks : public SignInDevstack
{
protected:
    void SetUp() override
    {
        SignInDevstack::SetUp();
        devstack.setEmailConfirmation(true);
        realtime = std::make_unique<RealtimeSyncService>(*service, center);
        adapter = std::make_unique<BackendShellAdapter>(*service, *realtime);
        callbacks = std::make_unique<CallbackBackend>(*adapter);
        router = std::make_unique<DeepLinkRouter>(*callbacks, state, QString(), DeepLinkRouter::Hooks{}, clock);
        QObject::connect(router.get(), &DeepLinkRouter::authCallbackFailed, [this](const QString &why, bool linkSpent) {
            failures << why;
            overlay->authCallbackFailed(why, linkSpent);
        });
    }
    void TearDown() override
    {
        router.reset();
        callbacks.reset();
        adapter.reset();
        realtime.reset();
        SignInDevstack::TearDown();
    }

    // The forgotten-password sheet, opened anew, sends a link; gives its messages.
    std::pair<std::optional<QString>, std::optional<QString>> sendReset(const QString &email)
    {
        ForgotPasswordOverlayView sheet(*backend);
        sheet.setEmail(email);
        sheet.sendResetLink();
        EXPECT_TRUE(waitUntil([&] { return !sheet.isLoading(); }));
        return {sheet.successMessage(), sheet.errorMessage()};
    }
    // A sign-up on a new overlay; gives its messages.
    std::pair<std::optional<QString>, std::optional<QString>> signUp(const QString &email)
    {
        newOverlay();
        overlay->toggleMode();
        overlay->setDisplayName(QStringLiteral("Newcomer"));
        overlay->setConfirmPassword(QStringLiteral("brand new one"));
        typeSignIn(email, QStringLiteral("brand new one"));
        submit();
        return {overlay->successMessage(), overlay->errorMessage()};
    }
    // The Google button on a new overlay; gives the page handed to the browser.
    QUrl startGoogle()
    {
        newOverlay();
        const qsizetype before = browser.opened.size();
        overlay->signInWithGoogle();
        EXPECT_TRUE(waitUntil([&] { return browser.opened.size() > before; }));
        return browser.opened.value(before);
    }
    void newOverlay()
    {
        overlay = std::make_unique<LoginOverlayView>(
            LoginOverlayView::Services{*backend, browser, [this] { ++signedIn; }, {}, clock});
    }

    // The browser comes back to the program; gives the address signed in, if any.
    std::optional<QString> follow(const QUrl &callback)
    {
        journal.calls.clear();
        state.authenticated = false;
        awaitTask(router->handleDeepLink(callback));
        if (!state.authenticated)
            return std::nullopt;
        return storedSession() ? storedSession()->user.email : std::nullopt;
    }

    NotificationCenter center;
    std::unique_ptr<RealtimeSyncService> realtime;
    std::unique_ptr<BackendShellAdapter> adapter;
    std::unique_ptr<CallbackBackend> callbacks;
    Journal journal;
    FakeShellState state{journal};
    std::unique_ptr<DeepLinkRouter> router;
    QStringList failures;
};

enum class Request { reset, signUp, google, refused };
using Order = std::array<Request, 4>;

std::string nameOf(Request request)
{
    switch (request) {
    case Request::reset: return "Reset";
    case Request::signUp: return "SignUp";
    case Request::google: return "Google";
    case Request::refused: return "Refused";
    }
    return {};
}

std::vector<Order> everyOrder()
{
    Order order{Request::reset, Request::signUp, Request::google, Request::refused};
    std::vector<Order> orders;
    do
        orders.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

class SignInLinksInEveryOrder : public SignInLinks, public testing::WithParamInterface<Order>
{
};

// A reset, a sign-up awaiting confirmation, a Google sign-in and refused
// requests (a reset and a sign-up for "no dot@"), asked for in this order: every
// link still does its part, followed in the order asked and the other way round.
TEST_P(SignInLinksInEveryOrder, EveryLinkStillWorks)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "links followed last first" : "links followed in the order asked");
        const QString run = reversed ? QStringLiteral("back") : QStringLiteral("forth");
        const auto reader = createUser(run + QStringLiteral("-reader@example.test"), QStringLiteral("forgotten one"));
        const QString newcomer = run + QStringLiteral("-newcomer@example.test");
        secrets << QStringLiteral("brand new one");
        QUrl googlePage;
        std::vector<Request> toFollow;
        for (const Request request : GetParam()) {
            switch (request) {
            case Request::reset:
                EXPECT_EQ(sendReset(reader.email).first, "Password reset email sent! Check your inbox.");
                break;
            case Request::signUp:
                EXPECT_EQ(signUp(newcomer).first, "Account created! Please check your email to confirm your account.");
                break;
            case Request::google: googlePage = startGoogle(); break;
            case Request::refused:
                EXPECT_EQ(sendReset(QStringLiteral("no dot@")).second,
                          "Unable to validate email address: invalid format");
                EXPECT_EQ(signUp(QStringLiteral("no dot@")).second, "Please enter a valid email address.");
                continue;
            }
            toFollow.push_back(request);
        }
        if (reversed)
            std::reverse(toFollow.begin(), toFollow.end());

        for (const Request request : toFollow) {
            SCOPED_TRACE(nameOf(request));
            switch (request) {
            case Request::reset:
                EXPECT_EQ(follow(redirectOf(devstack.mailedLink(reader.email, "recovery"))), reader.email);
                EXPECT_TRUE(journal.calls.contains("setShowingPasswordReset(1)"));
                break;
            case Request::signUp: {
                // Sent without a redirect, the confirmation lands on the service's site;
                // the address confirmed, the password signs in.
                redirectOf(devstack.mailedLink(newcomer, "signup"));
                newOverlay();
                typeSignIn(newcomer, QStringLiteral("brand new one"));
                const int before = signedIn;
                submit();
                EXPECT_EQ(signedIn, before + 1) << overlay->errorMessage().value_or("").toStdString();
                EXPECT_EQ(storedSession()->user.email, newcomer);
                break;
            }
            case Request::google:
                EXPECT_EQ(follow(redirectOf(googlePage)), QStringLiteral("google.user@devstack.local"));
                break;
            case Request::refused: break;
            }
        }
        EXPECT_EQ(failures, QStringList());
        EXPECT_FALSE(logs.join(u'\n').contains(QLatin1String("bad_code_verifier")));
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, SignInLinksInEveryOrder, testing::ValuesIn(everyOrder()), [](const auto &info) {
    std::string name;
    for (const Request request : info.param)
        name += nameOf(request);
    return name;
});

// A link that can no longer sign in says so on the overlay, beside the log
// line: one replaced by a later mail, one used already, one whose round trip
// this program has forgotten.
TEST_F(SignInLinks, ASpentLinkSaysSoOnTheOverlay)
{
    const auto reader = createUser(QStringLiteral("reader@example.test"), QStringLiteral("forgotten one"));
    sendReset(reader.email);
    sendReset(reader.email);
    const QJsonArray emails = devstack.emails();
    ASSERT_EQ(emails.size(), 2);
    newOverlay();

    const QUrl replaced = redirectOf(QUrl(emails[0]["link"].toString()));
    EXPECT_EQ(follow(replaced), std::nullopt);
    EXPECT_EQ(overlay->errorMessage(), LoginOverlayView::spentLinkMessage);
    EXPECT_TRUE(
        logged(QStringLiteral("❌ Deep link handling error: Email link is invalid or has expired (otp_expired)")))
        << logs.join(u'\n').toStdString();

    const QUrl current = redirectOf(QUrl(emails[1]["link"].toString()));
    EXPECT_EQ(follow(current), reader.email);
    newOverlay();
    EXPECT_EQ(follow(current), std::nullopt);
    EXPECT_EQ(overlay->errorMessage(), LoginOverlayView::spentLinkMessage);

    // Nothing of ours waits: a code nobody here asked for.
    newOverlay();
    EXPECT_EQ(follow(QUrl(QStringLiteral("wenudesktop://auth/callback?code=chosen-by-a-web-page"))), std::nullopt);
    EXPECT_EQ(overlay->errorMessage(), LoginOverlayView::spentLinkMessage);
    EXPECT_EQ(failures.size(), 3);
}

} // namespace
