/*
 * Feeds sign-in error texts to mapAuthErrorMessage and compares the sentences it gives back, row
 * by row from one table.
 */
#include "screens/signin/AuthErrorMessage.h"

#include <gtest/gtest.h>

using namespace wenu;

TEST(AuthErrorMessage, KnownMessagesInAnyCaseTakeTheOverlaysWordsInRuleOrder)
{
    // A rule may match on the words or on the code in brackets: "Bad request
    // (invalid_credentials)" is recognised by its code alone, "Weak password" by its words. "The
    // connection was reset" shows that "connection" is enough without "network". A text that no
    // rule matches, the empty one included, comes back as it was.
    const struct
    {
        const char *description, *shown;
    } cases[] = {
        {"Invalid login credentials (invalid_credentials)", "Invalid email or password"},
        {"INVALID LOGIN CREDENTIALS", "Invalid email or password"},
        {"Bad request (invalid_credentials)", "Invalid email or password"},
        {"Email not confirmed (email_not_confirmed)", "Please confirm your email before signing in"},
        {"User already registered (user_already_exists)", "An account with this email already exists"},
        {"Weak password", "Password must be at least 6 characters"},
        {"Password should be at least 6 characters. (weak_password)", "Password must be at least 6 characters"},
        // "password" comes before "network".
        {"Network error: password lost", "Password must be at least 6 characters"},
        {"Network error: Connection refused", "Network error. Please check your connection."},
        {"The connection was reset", "Network error. Please check your connection."},
        // Unknown texts keep their own letter case.
        {"Unable to validate email address: Invalid Format", "Unable to validate email address: Invalid Format"},
        {"", ""},
    };
    // A failing row prints its description, which tells the rows apart.
    for (const auto &c : cases)
        EXPECT_EQ(mapAuthErrorMessage(QString::fromUtf8(c.description)), QString::fromUtf8(c.shown)) << c.description;
}
