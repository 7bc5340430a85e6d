/*
 * Drives the password reset sheet over a fake backend, from the typed address through sending to
 * the message shown. The backend's answer is held in resetAnswer, which a test may settle before
 * or after sendResetLink(); events are drained before the outcome is read.
 */
#include "screens/signin/ForgotPasswordOverlayView.h"

#include "support/AwaitTask.h"
#include "support/FakeSignInBackend.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

TEST(ForgotPassword, TheButtonWantsAnAtSignInTheAddressAsTyped)
{
    FakeSignInBackend backend;
    ForgotPasswordOverlayView sheet(backend);
    EXPECT_EQ(sheet.email(), "");
    const struct
    {
        const char *email;
        bool acceptable;
    } cases[] = {
        {"", false}, {"ada.example.test", false}, {"@", true}, {"  ada@example.test  ", true}, {"ada@", true},
    };
    for (const auto &c : cases) {
        sheet.setEmail(QString::fromUtf8(c.email));
        EXPECT_EQ(sheet.canSend(), c.acceptable) << c.email;
    }
}

TEST(ForgotPassword, ASentLinkShowsSuccessAndTheSheetCanSendAgain)
{
    FakeSignInBackend backend;
    ForgotPasswordOverlayView sheet(backend);
    sheet.setEmail(QStringLiteral("\tada@example.test  "));
    sheet.sendResetLink();
    EXPECT_TRUE(sheet.isLoading());
    // Settled only after the loading check above, since the request has to be still open for that
    // state to be seen.
    backend.resetAnswer.settle(Done{});
    drainEvents();
    // The backend gets the address without the tab and spaces, while the field keeps them as
    // typed, as the last check shows.
    EXPECT_EQ(backend.calls, (QList<QStringList>{{"sendPasswordReset", "ada@example.test"}}));
    EXPECT_EQ(sheet.successMessage(), "Password reset email sent! Check your inbox.");
    EXPECT_EQ(sheet.errorMessage(), std::nullopt);
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_EQ(sheet.email(), "\tada@example.test  ");

    // A fresh answer that is never settled keeps the second request running, so the cleared
    // message and the disabled button can be seen.
    backend.resetAnswer = {};
    sheet.sendResetLink();
    EXPECT_EQ(sheet.successMessage(), std::nullopt);
    EXPECT_FALSE(sheet.canSend());
    sheet.sendResetLink(); // disabled while it runs
    // One call from the first round and one from this one; the repeated send adds none.
    EXPECT_EQ(backend.calls.size(), 2);
}

// The sheet shows the backend's own sentence, never the overlay's words, and
// without the service's code after it.
TEST(ForgotPassword, AFailureShowsTheServicesSentence)
{
    const struct
    {
        // The second row carries a code that must not show. The third is built from the bare
        // reason, and "Network error: " stands before it on the sheet.
        wenu::ServiceError error;
        const char *shown;
    } cases[] = {
        {authFailure("Network error: Connection refused"), "Network error: Connection refused"},
        {authFailure("Unable to validate email address: invalid format", "email_address_invalid"),
         "Unable to validate email address: invalid format"},
        {wenu::AuthError::network(QStringLiteral("Connection refused")), "Network error: Connection refused"},
    };
    for (const auto &c : cases) {
        FakeSignInBackend backend;
        ForgotPasswordOverlayView sheet(backend);
        sheet.setEmail(QStringLiteral("ada@example.test"));
        backend.resetAnswer.settle(c.error);
        sheet.sendResetLink();
        drainEvents();
        EXPECT_EQ(sheet.errorMessage(), c.shown);
        EXPECT_EQ(sheet.successMessage(), std::nullopt);
        EXPECT_FALSE(sheet.isLoading());
        // A failure leaves the address in place and the button enabled, so the user can try again.
        EXPECT_TRUE(sheet.canSend());
    }
}

} // namespace
