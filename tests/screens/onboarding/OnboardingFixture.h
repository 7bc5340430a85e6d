#pragma once

#include "base/ManualClock.h"
#include "screens/onboarding/fake/FakeOnboardingPermissions.h"
#include "screens/onboarding/fake/MemoryOnboardingProfileStore.h"
#include "state/DesktopOnboardingCoordinator.h"

#include "support/AwaitTask.h"
#include "support/LogRecorder.h"

#include <gtest/gtest.h>

namespace wenu {

// A coordinator over one user's profile in memory, loaded at the given
// progress, with permissions set by hand and time on a manual clock.
class OnboardingFixture : public testing::Test
{
protected:
    void load(const DesktopOnboardingProgress &progress = {})
    {
        store.profile.desktopOnboardingProgress = progress;
        awaitTask(coordinator.loadProgress());
        store.writes.clear();
    }

    static DesktopOnboardingProgress pagesDone()
    {
        DesktopOnboardingProgress progress;
        progress.welcomeCompleted = progress.notificationsGranted = progress.voiceInputGranted = true;
        progress.accessibilityGranted = progress.firstTaskCreated = true;
        return progress;
    }

    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC)};
    LogRecorder log;
    MemoryOnboardingProfileStore store;
    DesktopOnboardingCoordinator coordinator{store};
    FakeOnboardingPermissions permissions;
};

} // namespace wenu
