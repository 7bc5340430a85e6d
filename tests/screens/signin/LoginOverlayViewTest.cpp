/*
 * Drives the login overlay's logic through its setters and actions, then reads its messages and
 * flags back, with a fake backend, a recording browser opener and a hand-moved clock in place of
 * the real ones. The backend's answers decide what a test can observe: one settled before the
 * press ends the request at the next drainEvents, one left unsettled keeps it running so the
 * loading state can be checked. A settled answer is replaced with a fresh one before it is settled
 * again. Because answers arrive through the event loop, results are checked only after
 * drainEvents.
 */
#include "screens/signin/LoginOverlayView.h"

#include "base/ManualClock.h"
#include "support/AwaitTask.h"
#include "support/FakeSignInBackend.h"
#include "support/RecordingUrlOpener.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// The flag decides only whether emailConfirmedAt is set. A sign-up answered with the unset date
// ends at the "check your email" message, one with a date signs in at once.
AuthUser newUser(bool confirmed)
{
    AuthUser user;
    user.id = QStringLiteral("11111111-2222-3333-4444-555555555555");
    user.email = QStringLiteral("ada@example.test");
    if (confirmed)
        user.emailConfirmedAt = QDateTime(QDate(2024, 6, 3), QTime(9, 0), Qt::UTC);
    return user;
}

class LoginOverlay : public ::testing::Test
{
protected:
    LoginOverlayView view{{backend, browser, [this] { ++authenticated; }, [this] { ++googlePrepared; }, clock}};

    // Decodes as UTF-8 because the tables below hold emoji and combining accents, which have to
    // reach the view as the characters they spell.
    void fill(const char *email, const char *password)
    {
        view.setEmail(QString::fromUtf8(email));
        view.setPassword(QString::fromUtf8(password));
    }
    // Changes the mode before filling anything, since a switch empties the name and the
    // confirmation. The check keeps a view already in sign-up mode from being flipped back to
    // sign-in.
    void fillSignUp(const char *name, const char *email, const char *password, const char *confirmation)
    {
        if (!view.isSignUpMode())
            view.toggleMode();
        view.setDisplayName(QString::fromUtf8(name));
        fill(email, password);
        view.setConfirmPassword(QString::fromUtf8(confirmation));
    }

    FakeSignInBackend backend;
    RecordingUrlOpener browser;
    // Stands still until a test advances it, so the Google time-out fires only where a test asks
    // for it.
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    // A count rather than a flag, so a sign-in reported twice would fail a test that expects 1.
    int authenticated = 0;
    int googlePrepared = 0;
};

TEST_F(LoginOverlay, TheFormIsValidOnceEveryRuleOfItsModeHolds)
{
    // Signing in needs an "@" in the trimmed address, and "@" alone is enough, plus six characters
    // of password. Signing up also needs a name that is not blank and a confirmation that is
    // exactly equal. Length is not QString's size: a thumb with its skin tone takes 4 UTF-16
    // units, so five of them measure 20 and are still too short, and five "e" with a combining
    // accent measure 10 and fail too.
    const struct
    {
        bool signUp;
        const char *name, *email, *password, *confirmation;
        bool valid;
    } cases[] = {
        {false, "", "ada@example.test", "12345", "", false},
        {false, "", "ada@example.test", "123456", "", true},
        {false, "", "ada.example.test", "123456", "", false},
        {false, "", "  ada@example.test\t", "123456", "", true},
        {false, "", " \t ", "123456", "", false},
        {false, "", "@", "123456", "", true},
        // Characters as a person sees them: five thumbs with skin tones are five.
        {false, "", "a@b", "👍🏽👍🏽👍🏽👍🏽👍🏽", "", false},
        {false, "", "a@b", "👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽", "", true},
        {false, "", "a@b", "e\u0301e\u0301e\u0301e\u0301e\u0301", "", false},
        {true, "Ada", "ada@example.test", "secret1", "secret1", true},
        {true, "Ada", "ada.example.test", "secret1", "secret1", false},
        {true, "Ada", "ada@example.test", "secret1", "Secret1", false},
        {true, "Ada", "ada@example.test", "secret1", "secret1 ", false},
        {true, " \t", "ada@example.test", "secret1", "secret1", false},
        {true, "", "ada@example.test", "secret1", "secret1", false},
        {true, "Ada", "ada@example.test", "12345", "12345", false},
    };
    for (const auto &c : cases) {
        // The mode comes first, because toggling after the setters would wipe the name and
        // confirmation of a sign-up row. One view serves the whole table, so every row writes all
        // four fields.
        if (view.isSignUpMode() != c.signUp)
            view.toggleMode();
        view.setDisplayName(QString::fromUtf8(c.name));
        fill(c.email, c.password);
        view.setConfirmPassword(QString::fromUtf8(c.confirmation));
        EXPECT_EQ(view.isFormValid(), c.valid) << c.signUp << " " << c.name << " " << c.email << " " << c.password;
        // With no request running the two agree; during a request canSubmit turns false even for a
        // valid form.
        EXPECT_EQ(view.canSubmit(), c.valid);
    }
}

TEST_F(LoginOverlay, AConfirmationThatDiffersFromThePasswordSaysSo)
{
    // An empty confirmation counts as not typed yet and gives no message, although such a form is
    // not valid. An empty password against a typed confirmation does give one. The comparison is
    // exact, so case and a trailing space matter.
    const struct
    {
        bool signUp;
        const char *password, *confirmation;
        bool mismatch;
    } cases[] = {
        {true, "secret1", "", false}, // nothing confirmed yet
        {true, "secret1", "secret1", false}, {true, "secret1", "secret", true}, // one short is no match either
        {true, "secret1", "Secret1", true},  {true, "secret1", "secret1 ", true},
        {true, "", "secret1", true},         {false, "secret1", "secret2", false}, // signing in has no confirmation
    };
    for (const auto &c : cases) {
        // The last row switches to sign-in before its texts are set, so two differing texts really
        // are in place and the mode alone keeps the message away.
        if (view.isSignUpMode() != c.signUp)
            view.toggleMode();
        view.setPassword(QString::fromUtf8(c.password));
        view.setConfirmPassword(QString::fromUtf8(c.confirmation));
        EXPECT_EQ(view.confirmationMismatch(),
                  c.mismatch ? std::optional<QString>(QStringLiteral("Passwords do not match")) : std::nullopt)
            << c.signUp << " " << c.password << " " << c.confirmation;
    }
}

TEST_F(LoginOverlay, ASignInSendsTheTrimmedAddressAndTheUntouchedPasswordThenSignsTheUserIn)
{
    fill("  ada@example.test ", " pass word ");
    // The answer is still unsettled, which holds the request open for the checks on loading and on
    // the second press.
    view.submit();
    EXPECT_TRUE(view.isLoading());
    EXPECT_FALSE(view.canSubmit());
    view.submit(); // a second click while it runs sends nothing
    // The address loses its outer spaces, but spaces in a password may belong to it and go out as
    // typed. A single entry also proves that the second press sent nothing.
    ASSERT_EQ(backend.calls, (QList<QStringList>{{"signIn", "ada@example.test", " pass word "}}));

    backend.signInAnswer.settle(Done{});
    drainEvents();
    EXPECT_EQ(authenticated, 1);
    // The overlay is about to go: it stays as it was.
    EXPECT_TRUE(view.isLoading());
    // Success leaves the password in place, unlike a sign-up awaiting confirmation, which empties
    // it.
    EXPECT_EQ(view.password(), " pass word ");
}

TEST_F(LoginOverlay, AFailedSignInShowsTheMappedMessageAndKeepsWhatWasTyped)
{
    fill("ada@example.test", "wrong password");
    // Settled before the press, so the whole request is over after one drainEvents.
    backend.signInAnswer.settle(authFailure("Invalid login credentials", "invalid_credentials"));
    view.submit();
    drainEvents();
    // The service's own sentence, "Invalid login credentials", is replaced by the overlay's
    // wording.
    EXPECT_EQ(view.errorMessage(), "Invalid email or password");
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(view.email(), "ada@example.test");
    EXPECT_EQ(view.password(), "wrong password");
    EXPECT_EQ(authenticated, 0);

    // The next attempt clears the error while it runs.
    backend.signInAnswer = {};
    // The answer was just replaced by an unsettled one, so the missing error is seen while the
    // attempt runs and not as a result of its outcome.
    view.submit();
    EXPECT_EQ(view.errorMessage(), std::nullopt);
}

TEST_F(LoginOverlay, ASignUpAwaitingConfirmationSwitchesToSignInWithTheAddressKept)
{
    fillSignUp("  Ada  ", " ada@example.test", "secret1", "secret1");
    backend.signUpAnswer.settle(newUser(false));
    view.submit();
    drainEvents();
    // Name and address are both trimmed on their way out: "  Ada  " is sent as "Ada".
    EXPECT_EQ(backend.calls, (QList<QStringList>{{"signUp", "ada@example.test", "secret1", "Ada"}}));
    EXPECT_EQ(view.successMessage(), "Account created! Please check your email to confirm your account.");
    EXPECT_FALSE(view.isSignUpMode());
    EXPECT_FALSE(view.isLoading());
    // Trimming touches only the request; the field keeps the leading space the user typed.
    EXPECT_EQ(view.email(), " ada@example.test");
    // The password goes with the switch, so it has to be typed again below before a sign-in can be
    // sent.
    EXPECT_EQ(view.password(), "");
    EXPECT_EQ(view.confirmPassword(), "");
    EXPECT_EQ(view.displayName(), "");
    EXPECT_EQ(authenticated, 0);

    // Signing in before confirming: the error shows above the success that stays.
    view.setPassword(QStringLiteral("secret1"));
    backend.signInAnswer.settle(authFailure("Email not confirmed", "email_not_confirmed"));
    view.submit();
    drainEvents();
    EXPECT_EQ(view.errorMessage(), "Please confirm your email before signing in");
    // Error and success are held separately, so a failed sign-in does not remove the hint to look
    // for the mail.
    EXPECT_EQ(view.successMessage(), "Account created! Please check your email to confirm your account.");
}

TEST_F(LoginOverlay, AConfirmedSignUpSignsInAtOnceAndAFailedOneKeepsTheForm)
{
    fillSignUp("Ada", "ada@example.test", "secret1", "secret1");
    backend.signUpAnswer.settle(authFailure("User already registered", "user_already_exists"));
    view.submit();
    drainEvents();
    EXPECT_EQ(view.errorMessage(), "An account with this email already exists");
    EXPECT_TRUE(view.isSignUpMode());
    EXPECT_EQ(view.confirmPassword(), "secret1");
    EXPECT_EQ(authenticated, 0);

    // Drops the failure already delivered, so the second press gets its own answer.
    backend.signUpAnswer = {};
    backend.signUpAnswer.settle(newUser(true));
    // Nothing is typed again: the form kept by the failure is enough for the next attempt.
    view.submit();
    drainEvents();
    EXPECT_EQ(authenticated, 1);
    EXPECT_EQ(view.errorMessage(), std::nullopt);
}

// The system keyring kept none of it: the overlay says why in a person's
// words and keeps what was typed, for sign-in, sign-up and Google alike.
TEST_F(LoginOverlay, AKeyringThatCannotKeepTheSignInIsNamedAndTheFormKept)
{
    // Builds the error of a sign-in that could not be stored. Status and detail are the same for
    // every reason, so differences between the messages come from the reason alone.
    const auto keyringFailure = [](KeychainError::Reason reason) -> ServiceError {
        return AuthError::storage(KeychainError{KeychainError::Kind::storeFailed, 7,
                                                QStringLiteral("The name org.freedesktop.secrets was not provided"),
                                                reason});
    };
    const QString noKeyring = QStringLiteral(
        "Wenu keeps your sign-in in the system keyring (Secret Service), and none is running. Install or start "
        "GNOME Keyring or KWallet, then try again.");
    // The two known reasons tell the user what to do and show neither status nor detail. Only the
    // unknown one quotes them, as there is no better advice to give.
    const struct
    {
        KeychainError::Reason reason;
        QString message;
    } cases[] = {
        {KeychainError::Reason::noKeyring, noKeyring},
        {KeychainError::Reason::keyringLocked,
         QStringLiteral("The system keyring stayed locked, so Wenu could not keep your sign-in. Unlock it when it "
                        "asks, then try again.")},
        {KeychainError::Reason::unknown,
         QStringLiteral("Wenu could not keep your sign-in in the system keyring (Keychain store failed (status 7): "
                        "The name org.freedesktop.secrets was not provided). Try again.")},
    };
    for (const auto &c : cases) {
        fill("ada@example.test", "secret1");
        backend.signInAnswer = {};
        backend.signInAnswer.settle(keyringFailure(c.reason));
        view.submit();
        drainEvents();
        EXPECT_EQ(view.errorMessage(), c.message);
        EXPECT_EQ(view.email(), "ada@example.test");
        EXPECT_EQ(view.password(), "secret1");
        EXPECT_FALSE(view.isLoading());
    }
    // A session that could not be kept does not count as a sign-in, so the callback has not run
    // for any of the rows.
    EXPECT_EQ(authenticated, 0);

    fillSignUp("Ada", "ada@example.test", "secret1", "secret1");
    backend.signUpAnswer.settle(keyringFailure(KeychainError::Reason::noKeyring));
    view.submit();
    drainEvents();
    EXPECT_EQ(view.errorMessage(), noKeyring);
    EXPECT_TRUE(view.isSignUpMode());
    EXPECT_EQ(view.displayName(), "Ada");
    EXPECT_EQ(view.confirmPassword(), "secret1");

    backend.googleAnswer.settle(keyringFailure(KeychainError::Reason::noKeyring));
    view.signInWithGoogle();
    drainEvents();
    // The text stands without the "Google sign in failed:" prefix that other failures of that
    // button carry.
    EXPECT_EQ(view.errorMessage(), noKeyring);
    EXPECT_FALSE(view.isGoogleLoading());
}

// While the keyring's own prompt is open, a running sign-in says it waits for it.
TEST_F(LoginOverlay, ASignInWaitingForTheKeyringSaysSo)
{
    const QString waiting = QStringLiteral("Waiting for the keyring: unlock it in the window it opened to go on.");
    fill("ada@example.test", "secret1");
    view.setWaitingForKeyring(true); // a prompt of the start-up's session check
    // The flag alone shows nothing; the message needs both a waiting keyring and a request of this
    // overlay in progress.
    EXPECT_EQ(view.keyringWaitMessage(), std::nullopt);

    view.submit();
    EXPECT_EQ(view.keyringWaitMessage(), waiting);
    view.setWaitingForKeyring(false);
    EXPECT_EQ(view.keyringWaitMessage(), std::nullopt);
    view.setWaitingForKeyring(true);
    backend.signInAnswer.settle(authFailure("Invalid login credentials", "invalid_credentials"));
    drainEvents();
    // The flag is still set here. The message is gone because the failed sign-in has ended.
    EXPECT_EQ(view.keyringWaitMessage(), std::nullopt);

    // The Google start keeps its verifier in the keyring first.
    view.signInWithGoogle();
    // A Google start counts as a running request as well, and the flag is still true from above.
    EXPECT_EQ(view.keyringWaitMessage(), waiting);
}

TEST_F(LoginOverlay, SwitchingModesClearsMessagesConfirmationAndNameButKeepsAddressAndPassword)
{
    fillSignUp("Ada", "ada@example.test", "secret1", "secret1");
    backend.signUpAnswer.settle(authFailure("Signups not allowed for this instance"));
    view.submit();
    drainEvents();
    // Without an error on screen first, the check after the switch would prove nothing about
    // clearing it.
    ASSERT_TRUE(view.errorMessage());

    view.toggleMode();
    EXPECT_FALSE(view.isSignUpMode());
    EXPECT_EQ(view.errorMessage(), std::nullopt);
    EXPECT_EQ(view.successMessage(), std::nullopt);
    EXPECT_EQ(view.email(), "ada@example.test");
    EXPECT_EQ(view.password(), "secret1");
    view.toggleMode();
    // Read after switching back to sign-up, the mode that uses these two fields, to show that the
    // old values do not return.
    EXPECT_EQ(view.confirmPassword(), "");
    EXPECT_EQ(view.displayName(), "");
}

TEST_F(LoginOverlay, GoogleOpensTheBrowserAndWaitsWhileTheEmailFormStaysUsable)
{
    fill("ada@example.test", "secret1");
    const QUrl page(QStringLiteral("http://127.0.0.1:54321/auth/v1/authorize?provider=google"));
    backend.googleAnswer.settle(page);
    view.signInWithGoogle();
    // Counted before any event is processed, so the preparation runs within the press itself and
    // ahead of the browser.
    EXPECT_EQ(googlePrepared, 1);
    EXPECT_TRUE(view.isGoogleLoading());
    drainEvents();
    EXPECT_EQ(browser.opened, QList<QUrl>{page});
    // Opening the page does not end the flow; the button stays busy until a callback, a return to
    // the program or the time-out.
    EXPECT_TRUE(view.isGoogleLoading());
    EXPECT_FALSE(view.canStartGoogle());
    // The Google flow has its own loading state, so a user who changes their mind can still sign
    // in by password.
    EXPECT_TRUE(view.canSubmit());
    view.signInWithGoogle(); // disabled: nothing more opens
    drainEvents();
    EXPECT_EQ(browser.opened.size(), 1);
}

TEST_F(LoginOverlay, AGoogleFlowThatCannotStartSaysWhyAndFreesTheButton)
{
    backend.googleAnswer.settle(authFailure("Unsupported provider: provider is not enabled", "validation_failed"));
    view.signInWithGoogle();
    drainEvents();
    // Unlike the password form's mapped errors, the service's sentence is shown here, behind a
    // prefix naming Google.
    EXPECT_EQ(view.errorMessage(), "Google sign in failed: Unsupported provider: provider is not enabled");
    EXPECT_FALSE(view.isGoogleLoading());

    backend.googleAnswer = {};
    backend.googleAnswer.settle(QUrl(QStringLiteral("http://127.0.0.1/authorize")));
    // The backend delivers a page this time, and it is the opener that refuses it.
    browser.succeeds = false;
    view.signInWithGoogle();
    drainEvents();
    EXPECT_EQ(view.errorMessage(), "Google sign in failed: no browser could open the sign-in page");
    EXPECT_FALSE(view.isGoogleLoading());
}

// A browser flow given up must not leave the button spinning: a failed
// callback, coming back to the program without a session, or the time-out
// frees it; nothing frees it before the browser has the page.
TEST_F(LoginOverlay, AnAbandonedGoogleFlowFreesTheButton)
{
    // Leaves the view with the page already handed to the browser, the state in which the events
    // below may free the button. A failed ASSERT in here leaves only the lambda, not the test.
    const auto startInBrowser = [this] {
        backend.googleAnswer = {};
        backend.googleAnswer.settle(QUrl(QStringLiteral("http://127.0.0.1/authorize")));
        view.signInWithGoogle();
        drainEvents();
        ASSERT_TRUE(view.isGoogleLoading());
    };

    startInBrowser();
    // The argument says whether there is a session. With one the button goes on waiting; without
    // one the flow counts as given up and ends without an error.
    view.programActivated(true);
    EXPECT_TRUE(view.isGoogleLoading());
    view.programActivated(false);
    EXPECT_FALSE(view.isGoogleLoading());
    EXPECT_EQ(view.errorMessage(), std::nullopt);

    startInBrowser();
    view.authCallbackFailed(QStringLiteral("Unable to exchange external code (bad_oauth_callback)"), false);
    EXPECT_FALSE(view.isGoogleLoading());
    // The code in brackets at the end is cut off, and the rest follows the Google prefix.
    EXPECT_EQ(view.errorMessage(), "Google sign in failed: Unable to exchange external code");

    // A page left open until its code expired: only a new one helps.
    startInBrowser();
    // The second argument marks the link as spent, and then the fixed message replaces the
    // description altogether.
    view.authCallbackFailed(QStringLiteral("invalid flow state, flow state has expired (flow_state_expired)"), true);
    EXPECT_FALSE(view.isGoogleLoading());
    EXPECT_EQ(view.errorMessage(), LoginOverlayView::spentLinkMessage);

    startInBrowser();
    // Checks both sides of the limit: one second short of it the button still waits, and the next
    // second reaches it exactly and frees the button.
    clock.advance(LoginOverlayView::googleTimeout - std::chrono::seconds(1));
    EXPECT_TRUE(view.isGoogleLoading());
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(view.isGoogleLoading());

    // Before the page is open, coming back to the program changes nothing, and
    // another link's failure leaves the button to its own request.
    backend.googleAnswer = {};
    // The answer is unsettled, so the request is still running and the browser has no page yet.
    view.signInWithGoogle();
    view.programActivated(false);
    EXPECT_TRUE(view.isGoogleLoading());
    EXPECT_EQ(view.errorMessage(), std::nullopt);
    view.authCallbackFailed(QStringLiteral("Email link is invalid or has expired (otp_expired)"), true);
    EXPECT_TRUE(view.isGoogleLoading());
    // The failure is still reported, even though the button keeps its loading state.
    EXPECT_EQ(view.errorMessage(), LoginOverlayView::spentLinkMessage);
}

// A mailed link that fails says so on the overlay in a person's words; the
// form keeps what was typed.
TEST_F(LoginOverlay, AFailedLinkSaysWhyInPlainWords)
{
    fill("ada@example.test", "secret1");
    // A spent link gets the same message whatever its description says. Otherwise a network error
    // is recognised and reworded, and the keychain text gives way to a general message. No Google
    // flow is running, so no row carries the Google prefix.
    const struct
    {
        const char *description;
        bool linkSpent;
        QString shown;
    } cases[] = {
        {"Email link is invalid or has expired (otp_expired)", true, LoginOverlayView::spentLinkMessage},
        {"code challenge does not match previously saved code verifier (bad_code_verifier)", true,
         LoginOverlayView::spentLinkMessage},
        {"Network error: Connection refused", false, QStringLiteral("Network error. Please check your connection.")},
        {"Keychain store failed (status 7): Locked", false, LoginOverlayView::linkFailedMessage},
    };
    for (const auto &c : cases) {
        view.authCallbackFailed(QString::fromUtf8(c.description), c.linkSpent);
        EXPECT_EQ(view.errorMessage(), c.shown) << c.description;
    }
    EXPECT_EQ(view.email(), "ada@example.test");
    EXPECT_EQ(view.password(), "secret1");
    EXPECT_FALSE(view.isLoading());
}

// A launcher that starts but finds no browser is a failure too: the button is
// free at once, and nothing waits for a callback that cannot come.
TEST_F(LoginOverlay, AGoogleButtonIsFreedAtOnceWhenTheLauncherFindsNoBrowser)
{
    backend.googleAnswer.settle(QUrl(QStringLiteral("http://127.0.0.1/authorize")));
    // Gives the launcher an answer of its own, still unsettled, so that opening the page and
    // learning the outcome are two separate steps.
    browser.launchAnswer.emplace();
    view.signInWithGoogle();
    drainEvents();
    EXPECT_TRUE(view.isGoogleLoading()) << "the launcher has not answered";
    browser.launchAnswer->settle(false);
    drainEvents();
    EXPECT_FALSE(view.isGoogleLoading());
    EXPECT_TRUE(view.canStartGoogle());
    EXPECT_EQ(view.errorMessage(), "Google sign in failed: no browser could open the sign-in page");
    // Runs through the full time-out to show that nothing left over from the ended flow changes
    // the message.
    clock.advance(LoginOverlayView::googleTimeout);
    EXPECT_EQ(view.errorMessage(), "Google sign in failed: no browser could open the sign-in page");
}

TEST_F(LoginOverlay, TheOverlayIsTheVisibleFrameLessTwentyButAtLeast200)
{
    // Without a known frame the height is 600. Otherwise 20 is taken off and 200 is the floor: 150
    // would give 130 and becomes 200, 220 gives exactly 200, and 1050 gives 1030.
    EXPECT_EQ(LoginOverlayView::overlayHeight(std::nullopt), 600);
    EXPECT_EQ(LoginOverlayView::overlayHeight(150), 200);
    EXPECT_EQ(LoginOverlayView::overlayHeight(220), 200);
    EXPECT_EQ(LoginOverlayView::overlayHeight(1050), 1030);
}

} // namespace
