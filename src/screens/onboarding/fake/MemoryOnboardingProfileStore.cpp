/*
 * Keeps one profile in memory and applies column changes to it as the real store's callers send
 * them. The user id passed in is not looked at, so reads and writes reach the same profile whoever
 * is named.
 */
#include "screens/onboarding/fake/MemoryOnboardingProfileStore.h"

#include "backend/api/BackendError.h"

namespace wenu {

QCoro::Task<std::optional<QString>> MemoryOnboardingProfileStore::currentUserId()
{
    co_return std::optional<QString>(userId);
}

QCoro::Task<std::optional<QString>> MemoryOnboardingProfileStore::accountName()
{
    co_return std::optional<QString>(signUpName);
}

QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>> MemoryOnboardingProfileStore::readOnboarding(QString)
{
    co_return QList<ProfileDesktopOnboardingData>{profile};
}

QCoro::Task<ServiceResult<Done>> MemoryOnboardingProfileStore::updateProfile(QString, QJsonObject changes)
{
    // The columns are checked before anything is stored, so one failing column refuses the whole
    // write: the profile stays as it was and writes gets no entry.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (failingColumns.contains(it.key()))
            co_return ServiceError(BackendError::network(QStringLiteral("The write was refused")));
    }
    writes.append(changes);
    // Only columns present in the changes are touched. One that is present but not a string, such
    // as null, turns into an empty string through toString().
    if (changes.contains(QLatin1String("display_name")))
        profile.displayName = changes.value(QLatin1String("display_name")).toString();
    if (changes.contains(QLatin1String("timezone")))
        profile.timezone = changes.value(QLatin1String("timezone")).toString();
    if (changes.contains(QLatin1String("desktop_onboarding_progress")))
        profile.desktopOnboardingProgress =
            fromJson<DesktopOnboardingProgress>(changes.value(QLatin1String("desktop_onboarding_progress")), nullptr);
    if (changes.contains(QLatin1String("desktop_onboarding_completed")))
        profile.desktopOnboardingCompleted = changes.value(QLatin1String("desktop_onboarding_completed")).toBool();
    co_return Done{};
}

} // namespace wenu
