/*
 * Checks how the onboarding coordinator loads, advances and saves progress, using a strict mock
 * store that fails a test on any call it did not expect. Most tests start with the fixture's load,
 * which sets the store's answers, runs the load and clears the expectations, so later writes must
 * be expected by the test itself. Whether progress may be written depends on the last load: a row
 * must have been read for that account, otherwise changes stay in memory and a log line says so.
 * The fixture captures log lines for that purpose. One test feeds raw JSON straight to the store's
 * row decoder.
 */
#include "state/DesktopOnboardingCoordinator.h"
#include "backend/service/SupabaseOnboardingProfileStore.h"

#include "MockBackend.h"
#include "base/Deferred.h"
#include "base/Log.h"
#include "support/AwaitTask.h"

#include <QJsonDocument>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace wenu;

using ::testing::_;
using ::testing::InSequence;

namespace {

// The methods return tasks, so a test can answer at once with returnReady or hold the answer back
// with a Deferred.
class MockOnboardingProfileStore : public OnboardingProfileStore
{
public:
    MOCK_METHOD(QCoro::Task<std::optional<QString>>, currentUserId, (), (override));
    MOCK_METHOD(QCoro::Task<std::optional<QString>>, accountName, (), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>>, readOnboarding, (QString), (override));
    MOCK_METHOD(QCoro::Task<ServiceResult<Done>>, updateProfile, (QString, QJsonObject), (override));
};

using Rows = ServiceResult<QList<ProfileDesktopOnboardingData>>;

// Sets the five page flags and no tooltip flag, which makes the tour the current step and its
// first tooltip the next one.
DesktopOnboardingProgress pagesDone()
{
    DesktopOnboardingProgress progress;
    progress.welcomeCompleted = progress.notificationsGranted = progress.voiceInputGranted = true;
    progress.accessibilityGranted = progress.firstTaskCreated = true;
    return progress;
}

// An absent progress stands for a row whose progress is null, which is not the same as an empty
// list of rows: the first resets what is known, the second keeps it. The name is filled in so that
// the account's name is not asked for, a call the strict store would reject.
ProfileDesktopOnboardingData rowWith(std::optional<DesktopOnboardingProgress> progress, bool completed = false)
{
    return ProfileDesktopOnboardingData{completed, progress, QStringLiteral("Ada"), QStringLiteral("Europe/Berlin")};
}

// The whole progress goes under a single key. The mock compares the complete object, so a payload
// with one more key or one different flag does not match.
QJsonObject progressPayload(const DesktopOnboardingProgress &progress)
{
    return QJsonObject{{QStringLiteral("desktop_onboarding_progress"), toJson(progress)}};
}

} // namespace

class OnboardingCoordinator : public ::testing::Test
{
protected:
    OnboardingCoordinator()
    {
        m_previousSink = setLogSink([this](const QString &line) { logLines << line; });
    }
    // The sink captured this fixture, so it has to be replaced before logLines is destroyed. The
    // destructor body runs ahead of the members' destruction, which gives that order.
    ~OnboardingCoordinator() override { setLogSink(m_previousSink); }

    // An absent user means signed out. Absent rows mean that no read may happen, and the strict
    // store enforces it. Rows need a user, because the user is dereferenced to build the
    // expectation.
    void load(std::optional<QString> user, std::optional<Rows> rows)
    {
        EXPECT_CALL(store, currentUserId()).WillOnce(returnReady(user));
        if (rows)
            EXPECT_CALL(store, readOnboarding(*user)).WillOnce(returnReady(*rows));
        // The call is not awaited. The check that follows requires the expected store calls to
        // have been made by the time it returns, which the ready answers allow.
        coordinator.loadProgress();
        ::testing::Mock::VerifyAndClearExpectations(&store);
    }

    ::testing::StrictMock<MockOnboardingProfileStore> store;
    // Declared after the store it works on, so it is destroyed first.
    DesktopOnboardingCoordinator coordinator{store};
    QStringList logLines;

private:
    LogSink m_previousSink;
};

// What a load leaves after an earlier load of user "a" whose welcome page was done.
struct LoadCase
{
    const char *name;
    std::optional<QString> user;
    // Absent when the case must not reach the read at all.
    std::optional<Rows> rows;
    // Whether the welcome flag from the first load is still set after the second.
    bool welcomeKept;
    DesktopOnboardingStep step;
    // Absent means the second load must leave no error.
    std::optional<QString> error;
};

// Joins the fixture with the case parameter, so the table's cases can use the same load helper and
// store.
class OnboardingLoads : public OnboardingCoordinator, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(OnboardingLoads, KeepOrResetTheEarlierProgress)
{
    DesktopOnboardingProgress welcomed;
    welcomed.welcomeCompleted = true;
    load(QStringLiteral("a"), Rows(QList{rowWith(welcomed)}));
    // Without this stop, a first load that did nothing would let the cases that expect a reset
    // pass for the wrong reason.
    ASSERT_TRUE(coordinator.progress().welcomeCompleted);

    const LoadCase &c = GetParam();
    load(c.user, c.rows);
    EXPECT_EQ(coordinator.progress().welcomeCompleted, c.welcomeKept);
    EXPECT_EQ(coordinator.currentStep(), c.step);
    EXPECT_EQ(coordinator.error(), c.error);
    EXPECT_FALSE(coordinator.isLoading());
}

// The close pairs matter most. For user "a", an empty row list keeps the welcome flag and the step
// stays at notifications, while a row with null progress resets to welcome. A failed read keeps
// the progress too, but sets the error. In the last case all flags in the row are false, yet its
// completed mark gives a done welcome page and the tooltips step.
INSTANTIATE_TEST_SUITE_P(
    Coordinator, OnboardingLoads,
    ::testing::Values(LoadCase{"SignedOut", std::nullopt, std::nullopt, false, DesktopOnboardingStep::welcome,
                               QStringLiteral("Not authenticated")},
                      LoadCase{"OtherUserWithoutRow", QStringLiteral("b"), Rows(QList<ProfileDesktopOnboardingData>{}),
                               false, DesktopOnboardingStep::welcome, std::nullopt},
                      LoadCase{"OtherUserWithNullProgress", QStringLiteral("b"), Rows(QList{rowWith(std::nullopt)}),
                               false, DesktopOnboardingStep::welcome, std::nullopt},
                      LoadCase{"SameUserNoRowRead", QStringLiteral("a"), Rows(QList<ProfileDesktopOnboardingData>{}),
                               true, DesktopOnboardingStep::notifications, std::nullopt},
                      LoadCase{"SameUserNullProgress", QStringLiteral("a"), Rows(QList{rowWith(std::nullopt)}), false,
                               DesktopOnboardingStep::welcome, std::nullopt},
                      LoadCase{"SameUserReadFails", QStringLiteral("a"), Rows(backendFailure("offline")), true,
                               DesktopOnboardingStep::notifications, QStringLiteral("offline")},
                      LoadCase{"CompletedOverridesFlags", QStringLiteral("a"),
                               Rows(QList{rowWith(DesktopOnboardingProgress{}, true)}), true,
                               DesktopOnboardingStep::tooltips, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OnboardingCoordinator, SignedOutOperationsWriteNothing)
{
    load(std::nullopt, std::nullopt);
    coordinator.completeStep(DesktopOnboardingStep::welcome, false);
    // Starts as true, so that the check passes only if the coroutine really ran to its end and
    // stored a false.
    bool stored = true;
    [&]() -> QCoro::Task<> { stored = (co_await coordinator.setDisplayName("Ada")).ok(); }();
    EXPECT_FALSE(stored);
    EXPECT_FALSE(coordinator.progress().welcomeCompleted);
}

TEST_F(OnboardingCoordinator, LastPageStartsTheTourAndSavesTheProgress)
{
    // With only the first task missing, completing that page is the step that ends the pages.
    DesktopOnboardingProgress almost = pagesDone();
    almost.firstTaskCreated = false;
    load(QStringLiteral("a"), Rows(QList{rowWith(almost)}));
    ASSERT_EQ(coordinator.currentStep(), DesktopOnboardingStep::firstTask);

    // The exact payload is the earlier progress plus the first task flag: five page flags true,
    // the skipped flag and the five tooltip flags false.
    EXPECT_CALL(store, updateProfile(QString("a"), progressPayload(pagesDone())))
        .WillOnce(returnReady(ServiceResult<Done>(Done{})));
    coordinator.completeStep(DesktopOnboardingStep::firstTask, false);
    EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::tooltips);
    EXPECT_EQ(coordinator.currentTooltipStep(), DesktopTooltipStep::swipeGesture);
    EXPECT_TRUE(coordinator.needsTooltips());
}

TEST_F(OnboardingCoordinator, LastTooltipEndsTheTourSavesThenMarksComplete)
{
    // Clearing the chat flag leaves one tooltip of the tour, so a single advance finishes it.
    DesktopOnboardingProgress almost = DesktopOnboardingProgress::completedProgress();
    almost.tooltipChatShown = false;
    load(QStringLiteral("a"), Rows(QList{rowWith(almost)}));
    ASSERT_EQ(coordinator.currentTooltipStep(), DesktopTooltipStep::chatButtons);

    // Both writes go to the same method, and the order is part of the rule: the flags are saved
    // first, then the completed mark. The first answer is a failure, so the test also shows that
    // the mark is still sent.
    InSequence order;
    EXPECT_CALL(store, updateProfile(QString("a"), progressPayload(DesktopOnboardingProgress::completedProgress())))
        .WillOnce(returnReady(ServiceResult<Done>(backendFailure("offline"))));
    EXPECT_CALL(store, updateProfile(QString("a"), QJsonObject{{"desktop_onboarding_completed", true}}))
        .WillOnce(returnReady(ServiceResult<Done>(Done{})));
    coordinator.advanceTooltip();
    EXPECT_FALSE(coordinator.currentTooltipStep());
    // A failed save keeps the flags in memory.
    EXPECT_TRUE(coordinator.progress().isComplete());
    // The second write succeeded, yet the first one's error is still there to be shown.
    EXPECT_EQ(coordinator.error(), "offline");
    EXPECT_TRUE(logLines.contains("🎉 [Desktop Onboarding] Onboarding marked as complete!"));
}

// Turns a Deferred into the task type the store returns. The coroutine stays suspended until the
// test settles the answer, and its by-value copy shares that answer with the test's own.
QCoro::Task<ServiceResult<Done>> whenSettled(Deferred<ServiceResult<Done>> answer)
{
    co_return co_await answer;
}

// The coordinator goes while the store's answer is outstanding: the caller
// learns the write was cancelled, and the late answer touches nothing.
TEST_F(OnboardingCoordinator, DestroyedWhileSavingTheNameGivesFalse)
{
    // Held by pointer instead of using the fixture's member, so the test can destroy it in the
    // middle of a save.
    auto owned = std::make_unique<DesktopOnboardingCoordinator>(store);
    EXPECT_CALL(store, currentUserId()).WillOnce(returnReady(std::optional<QString>(QStringLiteral("a"))));
    EXPECT_CALL(store, readOnboarding(QString("a"))).WillOnce(returnReady(Rows(QList<ProfileDesktopOnboardingData>{})));
    // Gives the coordinator its account "a", which the name is written to; signed out, it would
    // refuse before asking the store.
    owned->loadProgress();
    Deferred<ServiceResult<Done>> answer;
    EXPECT_CALL(store, updateProfile(QString("a"), _)).WillOnce([answer](QString, QJsonObject) {
        return whenSettled(answer);
    });

    const auto stored = collect(owned->setDisplayName(QStringLiteral("Ada")));
    // The order is the point: the coordinator goes first, then the answer arrives, so whatever
    // resumes must not rely on the coordinator.
    owned.reset();
    answer.settle(Done{});

    ASSERT_TRUE(waitUntil([&] { return stored->has_value(); }));
    // The error is read on the next line, so a result that holds a success has to stop the test
    // here.
    ASSERT_FALSE(stored->value());
    EXPECT_TRUE(stored->value().error().cancelled);
}

TEST_F(OnboardingCoordinator, DisplayNameIsStoredWithoutSurroundingBlanks)
{
    // An empty row list is enough for the name to be written, although progress would not be saved
    // after such a read.
    load(QStringLiteral("a"), Rows(QList<ProfileDesktopOnboardingData>{}));
    // Only the ends are trimmed: a blank and a tab in front and two blanks behind go, the blank
    // between the names stays.
    EXPECT_CALL(store, updateProfile(QString("a"), QJsonObject{{"display_name", "Ada Lovelace"}}))
        .WillOnce(returnReady(ServiceResult<Done>(Done{})));
    bool stored = false;
    [&]() -> QCoro::Task<> { stored = (co_await coordinator.setDisplayName(" \tAda Lovelace  ")).ok(); }();
    EXPECT_TRUE(stored);
    EXPECT_EQ(coordinator.displayName(), "Ada Lovelace");
}

// A profile row is made without a name; the one given at Sign Up is in the
// account until the welcome page saves it, and the page starts with it.
TEST_F(OnboardingCoordinator, TheNameIsTheProfilesElseTheOneTheAccountWasMadeWith)
{
    const struct
    {
        const char *name;
        std::optional<QString> profile;
        // The inner optional is the account's own answer: set outside but empty inside means the
        // account was asked and has no name.
        std::optional<std::optional<QString>> account; // absent: not asked
        QString shown;
    } cases[] = {
        {"the profile's", QStringLiteral("Grace"), std::nullopt, QStringLiteral("Grace")},
        {"Sign Up's, the profile has none", std::nullopt, QStringLiteral("Ada Lovelace"),
         QStringLiteral("Ada Lovelace")},
        {"Sign Up's, the profile's is empty", QString(), QStringLiteral("Ada"), QStringLiteral("Ada")},
        {"none anywhere", std::nullopt, std::optional<QString>(), QString()},
    };
    // One coordinator goes through all the cases, so each load must replace the name of the one
    // before. The last case would show "Ada" if an old name were kept.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProfileDesktopOnboardingData row = rowWith(std::nullopt);
        row.displayName = c.profile;
        if (c.account)
            EXPECT_CALL(store, accountName()).WillOnce(returnReady(*c.account));
        // Any expectation for the account's name has to be set before this, since load both
        // triggers the question and clears the store's expectations afterwards.
        load(QStringLiteral("a"), Rows(QList{row}));
        EXPECT_EQ(coordinator.displayName(), c.shown);
    }
}

TEST(ProfileOnboardingRows, AFlagStoredAsTextFailsTheRead)
{
    // A null completed mark and a null time zone do not fail the read, and a progress object with
    // a single key is accepted.
    const auto good = SupabaseOnboardingProfileStore::decodeRows(
        R"([{"desktop_onboarding_completed":null,"desktop_onboarding_progress":{"welcome_completed":true},"display_name":"Ada","timezone":null}])");
    ASSERT_TRUE(good);
    ASSERT_EQ(good.value().size(), 1);
    EXPECT_TRUE(good.value().first().desktopOnboardingProgress->welcomeCompleted);
    EXPECT_FALSE(good.value().first().timezone);

    EXPECT_FALSE(
        SupabaseOnboardingProfileStore::decodeRows(R"([{"desktop_onboarding_progress":{"welcome_completed":"yes"}}])"));
}

TEST_F(OnboardingCoordinator, AnAccountWhoseReadFailedGetsNoProgressWritten)
{
    // This load allows saving for A. The failed read for B must take that back, or A's finished
    // pages could be written to B's row.
    load(QStringLiteral("user-a"), Rows(QList{rowWith(pagesDone())}));
    load(QStringLiteral("user-b"), Rows(backendFailure("offline")));

    // The strict store fails on any write for B.
    coordinator.completeStep(DesktopOnboardingStep::welcome, false);
    coordinator.saveProgress();
    coordinator.markComplete();
    EXPECT_TRUE(logLines.contains(
        QStringLiteral("⚠️ [Desktop Onboarding] Not saving progress: it has not been loaded for this account")));

    // Once B's row is read, B's own progress is saved.
    load(QStringLiteral("user-b"), Rows(QList{rowWith(std::nullopt)}));
    // Permits writes for B in any number; one under another account's id would still fail.
    EXPECT_CALL(store, updateProfile(QStringLiteral("user-b"), _))
        .WillRepeatedly(returnReady(ServiceResult<Done>(Done{})));
    coordinator.completeStep(DesktopOnboardingStep::welcome, false);
    EXPECT_TRUE(coordinator.progress().welcomeCompleted);
}

// A read that finds no row (a row out of sight, or none) knows nothing of the
// stored progress: what the coordinator knew stays, and no save writes it over
// whatever is stored.
TEST_F(OnboardingCoordinator, AReadOfNoRowKeepsTheProgressAndWritesNothingOverIt)
{
    // The first load knows the pages are done, the second finds no row for the same user. The
    // flags survive, but the permission to save them does not.
    load(QStringLiteral("a"), Rows(QList{rowWith(pagesDone())}));
    load(QStringLiteral("a"), Rows(QList<ProfileDesktopOnboardingData>{}));
    EXPECT_EQ(coordinator.progress(), pagesDone());
    EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::tooltips);

    // The strict store fails on any write.
    coordinator.advanceTooltip();
    // The tooltip moves on in memory even though the save was refused, so the user is not held up
    // in the tour.
    EXPECT_TRUE(coordinator.progress().tooltipSwipeShown);
    EXPECT_TRUE(logLines.contains(
        QStringLiteral("⚠️ [Desktop Onboarding] Not saving progress: it has not been loaded for this account")));
}
