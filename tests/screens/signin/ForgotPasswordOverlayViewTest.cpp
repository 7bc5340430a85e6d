#include "screens/signin/ForgotPasswordOverlayView.h"

#include "support/FakeSignInBackend.h"
#include "support/AwaitTask.h"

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
    backend.resetAnswer.settle(Done{});
    drainEvents();
    EXPECT_EQ(backend.calls, (QList<QStringList>{{"sendPasswordReset", "ada@example.test"}}));
    EXPECT_EQ(sheet.successMessage(), "Password reset email sent! Check your inbox.");
    EXPECT_EQ(sheet.errorMessage(), std::nullopt);
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_EQ(sheet.email(), "\tada@example.test  ");

    backend.resetAnswer = {};
    sheet.sendResetLink();
    EXPECT_EQ(sheet.successMessage(), std::nullopt);
    EXPECT_FALSE(sheet.canSend());
    sheet.sendResetLink(); // disabled while it runs
    EXPECT_EQ(backend.calls.size(), 2);
}

// The sheet shows the backend's description itself, never the overlay's words.
TEST(ForgotPassword, AFailureShowsTheDescriptionUnchanged)
{
    FakeSignInBackend backend;
    ForgotPasswordOverlayView sheet(backend);
    sheet.setEmail(QStringLiteral("ada@example.test"));
    backend.resetAnswer.settle(authFailure("Network error: Connection refused"));
    sheet.sendResetLink();
    drainEvents();
    EXPECT_EQ(sheet.errorMessage(), "Network error: Connection refused");
    EXPECT_EQ(sheet.successMessage(), std::nullopt);
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_TRUE(sheet.canSend());
}

} // namespace
