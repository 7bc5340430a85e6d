#include "backend/service/SupabaseOnboardingProfileStore.h"
#include "state/DesktopOnboardingCoordinator.h"

#include "support/SupabaseServiceFixture.h"

#include <QJsonDocument>

using namespace wenu;

namespace {

// How the session of a loaded onboarding goes away before its next save.
enum class SessionLoss { signedOut, refreshRefused };

class OnboardingWithoutSession : public SupabaseServiceDevstack, public testing::WithParamInterface<SessionLoss>
{
protected:
    void loseSession()
    {
        switch (GetParam()) {
        case SessionLoss::signedOut:
            (void)awaitTask(service->signOut());
            break; // the session goes even on failure
        // The stored refresh token is not one the service knows.
        case SessionLoss::refreshRefused: clock.advance(std::chrono::hours(2)); break;
        }
    }

    QJsonObject storedProgress(const Devstack::User &user) const
    {
        const QJsonArray rows = devstack.sql(
            QStringLiteral(
                "SELECT desktop_onboarding_progress::text AS p FROM public.profiles WHERE user_id = ?::uuid"),
            {user.id});
        return QJsonDocument::fromJson(rows.first()[QLatin1String("p")].toString().toUtf8()).object();
    }
};

} // namespace

// A save whose session is gone fails as not authenticated before any request:
// nothing is sent with the anonymous key, where the row's security would
// match no row and the save would pass for stored.
TEST_P(OnboardingWithoutSession, ASaveFailsAndSendsNothing)
{
    const auto ada = createUser(QStringLiteral("ada@example.test"));
    DesktopOnboardingProgress welcomed;
    welcomed.welcomeCompleted = true;
    devstack.sql(QStringLiteral("UPDATE public.profiles SET desktop_onboarding_progress = ?::jsonb WHERE user_id = "
                                "?::uuid"),
                 {QString::fromUtf8(QJsonDocument(toJson(welcomed)).toJson()), ada.id});
    storeSessionFor(ada, AuthUser{});
    SupabaseOnboardingProfileStore profiles(*service);
    DesktopOnboardingCoordinator coordinator(profiles);
    QCoro::waitFor(coordinator.loadProgress());
    ASSERT_EQ(coordinator.currentStep(), DesktopOnboardingStep::notifications);

    loseSession();
    devstack.clearRequestLog();
    logs.clear();
    QCoro::waitFor(coordinator.completeStep(DesktopOnboardingStep::notifications, false));

    EXPECT_TRUE(requestsTo(QStringLiteral("/rest/v1/profiles")).isEmpty());
    EXPECT_FALSE(logged(QStringLiteral("✅ [Desktop Onboarding] Progress saved to Supabase")));
    EXPECT_TRUE(logged(QStringLiteral("❌ [Desktop Onboarding] Error saving progress: SupabaseError.notAuthenticated")))
        << logs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(coordinator.error(), QStringLiteral("User not authenticated"));
    EXPECT_EQ(storedProgress(ada), toJson(welcomed));
}

INSTANTIATE_TEST_SUITE_P(Losses, OnboardingWithoutSession,
                         testing::Values(SessionLoss::signedOut, SessionLoss::refreshRefused), [](const auto &info) {
                             return info.param == SessionLoss::signedOut ? "SignedOut" : "RefreshRefused";
                         });

// The stand-in makes the profile row without a name, as the hosted project's
// trigger does; the name given at Sign Up is in the account's metadata, and the
// welcome page starts with it. A sign-in later brings the same metadata.
TEST_F(SupabaseServiceDevstack, TheNameGivenAtSignUpIsTheOnboardingsName)
{
    secrets << QStringLiteral("sign-up-password");
    (void)expectOk(awaitTask(service->signUp(QStringLiteral("ada@example.test"), QStringLiteral("sign-up-password"),
                                             QStringLiteral("Ada Lovelace"))));
    SupabaseOnboardingProfileStore profiles(*service);
    DesktopOnboardingCoordinator coordinator(profiles);
    QCoro::waitFor(coordinator.loadProgress());
    EXPECT_EQ(coordinator.displayName(), QStringLiteral("Ada Lovelace"));

    (void)awaitTask(service->signOut());
    expectOk(awaitTask(service->signIn(QStringLiteral("ada@example.test"), QStringLiteral("sign-up-password"))));
    DesktopOnboardingCoordinator later(profiles);
    QCoro::waitFor(later.loadProgress());
    EXPECT_EQ(later.displayName(), QStringLiteral("Ada Lovelace"));
}
