#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace wenu {

// One of the five reminders for a user who has not finished onboarding.
struct OnboardingReminder
{
    int number = 0;
    QString title;
    QString body;
    qint64 delaySeconds = 0;

    QString identifier() const;
    static QList<OnboardingReminder> all();

    bool operator==(const OnboardingReminder &) const = default;
};

// A reminder waiting in the persisted schedule.
struct PendingReminder
{
    QString identifier;
    QString title;
    QString body;
    QDateTime due; // UTC

    bool operator==(const PendingReminder &) const = default;
};

} // namespace wenu
