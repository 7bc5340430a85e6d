/*
 * Runs three profile writes that can match no row and expects each to end in a backend error with
 * status 406. The enum value picks the write through update(), and the one test body deletes Ada's
 * profile first, so the two writes to her own profile find nothing. The third names Bob's id while
 * Ada is signed in.
 */
#include "TableOpsFixture.h"

#include "backend/service/SupabaseOnboardingProfileStore.h"

using namespace wenu;

namespace {

// Profile writes that find no row of the signed-in user's to change.
enum class MissedUpdate { timezoneWithoutRow, displayNameWithoutRow, onboardingOfAnotherUser };

class UpdateOfNoRow : public TableOps, public testing::WithParamInterface<MissedUpdate>
{
protected:
    ServiceResult<Done> update()
    {
        SupabaseOnboardingProfileStore onboarding(*service);
        switch (GetParam()) {
        case MissedUpdate::timezoneWithoutRow: return awaitTask(service->updateTimezone(QStringLiteral("UTC")));
        case MissedUpdate::displayNameWithoutRow:
            return awaitTask(service->updateProfileDisplayName(QStringLiteral("Ada")));
        case MissedUpdate::onboardingOfAnotherUser:
            return awaitTask(onboarding.updateProfile(bobId, QJsonObject{{"desktop_onboarding_completed", true}}));
        }
        // Each listed enum value returns inside the switch; this only gives the remaining path a
        // value.
        return Done{};
    }
};

} // namespace

// Row-level security or a missing row leaves such an update with nothing to
// change: it fails instead of passing for stored, and changes no row.
TEST_P(UpdateOfNoRow, FailsAndChangesNothing)
{
    devstack.sql(QStringLiteral("DELETE FROM public.profiles WHERE user_id = ?::uuid"), {ada.id});
    logs.clear();

    const ServiceError error = expectError(update());
    ASSERT_NE(error.as<BackendError>(), nullptr) << error.description().toStdString();
    EXPECT_EQ(error.as<BackendError>()->httpStatus, 406);
    // The log was cleared after the DELETE, so a success mark found here can only come from the
    // update.
    EXPECT_TRUE(logs.filter(QStringLiteral("✅")).isEmpty()) << logs.join(QLatin1Char('\n')).toStdString();
    // The count runs over the profiles of all users, so a value written to Bob's row would show as
    // well.
    EXPECT_EQ(count(QStringLiteral("public.profiles WHERE timezone IS NOT NULL OR display_name IS NOT NULL "
                                   "OR desktop_onboarding_completed")),
              0);
}

INSTANTIATE_TEST_SUITE_P(Updates, UpdateOfNoRow,
                         testing::Values(MissedUpdate::timezoneWithoutRow, MissedUpdate::displayNameWithoutRow,
                                         MissedUpdate::onboardingOfAnotherUser),
                         [](const auto &info) {
                             switch (info.param) {
                             case MissedUpdate::timezoneWithoutRow: return "TimezoneWithoutRow";
                             case MissedUpdate::displayNameWithoutRow: return "DisplayNameWithoutRow";
                             case MissedUpdate::onboardingOfAnotherUser: return "OnboardingOfAnotherUser";
                             }
                             return "";
                         });
