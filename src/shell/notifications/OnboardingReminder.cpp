/*
 * Supplies the fixed onboarding reminders and their identifiers. An identifier depends on the
 * number alone, so a reminder saved in one run can be found and cancelled in another.
 */
#include "shell/notifications/OnboardingReminder.h"

namespace wenu {

QString OnboardingReminder::identifier() const
{
    return QStringLiteral("com.wenu.desktop.onboarding-reminder-") + QString::number(number);
}

// Each delay counts from the moment of scheduling, not from the previous reminder: 1, 3, 8, 24 and
// 72 hours. Numbers start at 0, while the log shows them from 1.
QList<OnboardingReminder> OnboardingReminder::all()
{
    return {
        {0, QStringLiteral("Welcome to Wenu! 👋"),
         QStringLiteral("Take a few minutes to complete your setup and start your productivity journey"), 3600},
        {1, QStringLiteral("Almost there! ✨"),
         QStringLiteral("Finish setting up Wenu to unlock your personalized insights"), 10800},
        {2, QStringLiteral("Don't forget about Wenu! 💪"),
         QStringLiteral("Complete your onboarding to start building better habits"), 28800},
        {3, QStringLiteral("Wenu is waiting for you 🎯"),
         QStringLiteral("Set up your projects and habits to get personalized insights"), 86400},
        {4, QStringLiteral("One last reminder 🌟"),
         QStringLiteral("Your productivity assistant is ready - just complete the quick setup!"), 259200},
    };
}

} // namespace wenu
