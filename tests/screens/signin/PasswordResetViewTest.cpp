/*
 * Drives the card that sets a new password: fields are filled, the button is pressed, and the
 * messages, loading state and recorded backend calls are checked. A press is first judged locally
 * and only then becomes a request, whose answer arrives through drainEvents. Success starts a
 * delayed close on the hand-moved clock, seen here as a count of dismissals.
 */
#include "screens/signin/PasswordResetView.h"

#include "base/ManualClock.h"
#include "support/AwaitTask.h"
#include "support/FakeSignInBackend.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace wenu;

namespace {

class PasswordReset : public ::testing::Test
{
protected:
    std::unique_ptr<PasswordResetView> card = makeCard();

    // Every card reports to the same counter, so a close coming from a replaced card would show up
    // there too.
    std::unique_ptr<PasswordResetView> makeCard()
    {
        return std::make_unique<PasswordResetView>(
            backend, [this] { ++dismissed; }, clock);
    }
    void fill(const char *password, const char *confirmation)
    {
        card->setNewPassword(QString::fromUtf8(password));
        card->setConfirmPassword(QString::fromUtf8(confirmation));
    }

    FakeSignInBackend backend;
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    int dismissed = 0;
};

// Both fields enable the button; the press checks the match first, then the length.
TEST_F(PasswordReset, ThePressChecksTheMatchThenTheLengthBeforeAnyRequest)
{
    // "abc" against "abd" is both too short and different, and the mismatch is what gets reported.
    // Five emoji take 10 UTF-16 units but count as five characters, one short of the six required.
    const struct
    {
        const char *password, *confirmation;
        bool enabled;
        const char *error;
    } cases[] = {
        {"", "", false, nullptr},
        {"secret1", "", false, nullptr},
        {"", "secret1", false, nullptr},
        {"12345", "12345", true, "Password must be at least 6 characters"},
        {"abc", "abd", true, "Passwords do not match"},
        {"secret1 ", "secret1", true, "Passwords do not match"},
        {"😀😀😀😀😀", "😀😀😀😀😀", true, "Password must be at least 6 characters"},
    };
    for (const auto &c : cases) {
        fill(c.password, c.confirmation);
        EXPECT_EQ(card->canUpdate(), c.enabled) << c.password << "/" << c.confirmation;
        // Called even where the button is disabled, which must leave no message. Those rows stand
        // first, so no error from an earlier row can linger in them.
        card->updatePassword();
        EXPECT_EQ(card->errorMessage(), c.error ? std::optional<QString>(QString::fromUtf8(c.error)) : std::nullopt)
            << c.password << "/" << c.confirmation;
        EXPECT_FALSE(card->isLoading());
    }
    EXPECT_TRUE(backend.calls.isEmpty());
}

TEST_F(PasswordReset, ASuccessShowsGreenAndClosesOneAndAHalfSecondsLater)
{
    fill("123456", "123456");
    card->updatePassword();
    EXPECT_TRUE(card->isLoading());
    EXPECT_FALSE(card->canUpdate());
    backend.updateAnswer.settle(Done{});
    drainEvents();
    EXPECT_EQ(backend.calls, (QList<QStringList>{{"updatePassword", "123456"}}));
    EXPECT_EQ(card->successMessage(), "Password updated successfully!");
    EXPECT_FALSE(card->isLoading());

    // The close is due 1500 ms after the success: at 1499 the card is still open, and one more
    // millisecond closes it.
    clock.advance(std::chrono::milliseconds(1499));
    EXPECT_EQ(dismissed, 0);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(dismissed, 1);
}

// The service's own sentence, without its code.
TEST_F(PasswordReset, AFailureShowsTheServicesSentenceAndKeepsTheFields)
{
    fill("secret1", "secret1");
    backend.updateAnswer.settle(
        authFailure("New password should be different from the old password.", "same_password"));
    card->updatePassword();
    drainEvents();
    EXPECT_EQ(card->errorMessage(), "New password should be different from the old password.");
    EXPECT_EQ(card->newPassword(), "secret1");
    EXPECT_FALSE(card->isLoading());

    // Messages stay while the user edits.
    card->setNewPassword(QStringLiteral("other"));
    EXPECT_TRUE(card->errorMessage());
}

// A card closed before its delayed close leaves a newer card alone.
TEST_F(PasswordReset, TheDelayedCloseGoesWithItsCard)
{
    fill("secret1", "secret1");
    backend.updateAnswer.settle(Done{});
    card->updatePassword();
    drainEvents();
    // Destroys the old card while its close is still pending; the new one has had no success and
    // so has no close of its own.
    card = makeCard();
    clock.advance(PasswordResetView::closeDelay);
    EXPECT_EQ(dismissed, 0);
}

} // namespace
