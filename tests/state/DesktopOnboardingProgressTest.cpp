/*
 * Pins the rules of the onboarding progress as a plain value: which step and tooltip follow from
 * its flags, how steps map to numbers and titles, and how the flags are written to and read from
 * JSON. The flags are reached through pointers to members, so tables and loops can name them. A
 * case table covers the derived answers, and the JSON tests pair a list of keys with a list of
 * flags by position. The tests share only constant tables, so they can run in any order.
 */
#include "model/DesktopOnboardingProgress.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

using Step = DesktopOnboardingStep;
using Tooltip = DesktopTooltipStep;
using Flag = bool DesktopOnboardingProgress::*;

// The flags that finish the five pages. The skipped flag is left out, because skipping voice input
// without a grant does not finish that page.
const Flag kPageFlags[] = {
    &DesktopOnboardingProgress::welcomeCompleted, &DesktopOnboardingProgress::notificationsGranted,
    &DesktopOnboardingProgress::voiceInputGranted, &DesktopOnboardingProgress::accessibilityGranted,
    &DesktopOnboardingProgress::firstTaskCreated};

// Starts from a new progress, where every flag is false, so the result has exactly the named flags
// set.
DesktopOnboardingProgress withFlags(std::initializer_list<Flag> flags)
{
    DesktopOnboardingProgress progress;
    for (Flag flag : flags)
        progress.*flag = true;
    return progress;
}

// Adds the five page flags to the named ones, for cases about the tour, which is not due until all
// the pages are done.
DesktopOnboardingProgress pagesDoneAnd(std::initializer_list<Flag> flags)
{
    DesktopOnboardingProgress progress = withFlags(flags);
    for (Flag flag : kPageFlags)
        progress.*flag = true;
    return progress;
}

// One set of flags and the five answers that must be derived from it.
struct RuleCase
{
    // Used as the test's name, so it has to be unique in the table and made of letters, digits or
    // underscores.
    const char *name;
    DesktopOnboardingProgress progress;
    // Absent once neither a page nor a tooltip is left.
    std::optional<Step> currentStep;
    // Absent both before the pages are done and after the last tooltip.
    std::optional<Tooltip> nextTooltip;
    bool pagesDone;
    // True only between the two: the pages are done and at least one tooltip has not been shown.
    bool tourDue;
    bool complete;
};

class OnboardingRulesTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(OnboardingRulesTest, DerivesStepTooltipAndCompletion)
{
    const RuleCase &c = GetParam();
    EXPECT_EQ(c.progress.currentStep(), c.currentStep);
    EXPECT_EQ(c.progress.nextTooltipStep(), c.nextTooltip);
    EXPECT_EQ(c.progress.arePagesDone(), c.pagesDone);
    EXPECT_EQ(c.progress.isTourDue(), c.tourDue);
    EXPECT_EQ(c.progress.isComplete(), c.complete);
}

using P = DesktopOnboardingProgress;

// Order decides, not the number of flags. With welcome, notifications, voice input and first task
// set, the step is still accessibility, even when all five tooltips are marked as shown. With the
// pages done and swipe, tasks and projects shown, the next tooltip is work sessions, the first gap
// in tour order, although the later projects one is already set.
INSTANTIATE_TEST_SUITE_P(
    Progress, OnboardingRulesTest,
    ::
        testing::
            Values(
                RuleCase{"New", P{}, Step::welcome, std::nullopt, false, false, false},
                RuleCase{"WelcomeDone", withFlags({&P::welcomeCompleted}), Step::notifications, std::nullopt, false,
                         false, false},
                RuleCase{"SkippedVoiceWithoutGrant",
                         withFlags({&P::welcomeCompleted, &P::notificationsGranted, &P::voiceInputSkipped}),
                         Step::voiceInput, std::nullopt, false, false, false},
                RuleCase{"LaterPagesDoNotSkipAnEarlierOne",
                         withFlags({&P::welcomeCompleted, &P::notificationsGranted, &P::voiceInputGranted,
                                    &P::firstTaskCreated}),
                         Step::accessibility, std::nullopt, false, false, false},
                RuleCase{"ToursBeforePagesShowNothing",
                         withFlags({&P::welcomeCompleted, &P::notificationsGranted, &P::voiceInputGranted,
                                    &P::firstTaskCreated, &P::tooltipSwipeShown, &P::tooltipTasksShown,
                                    &P::tooltipSessionsShown, &P::tooltipProjectsShown, &P::tooltipChatShown}),
                         Step::accessibility, std::nullopt, false, false, false},
                RuleCase{"PagesDone", pagesDoneAnd({}), Step::tooltips, Tooltip::swipeGesture, true, true, false},
                RuleCase{"SwipeShown", pagesDoneAnd({&P::tooltipSwipeShown}), Step::tooltips, Tooltip::tasks, true,
                         true, false},
                RuleCase{"FirstUnshownInTourOrder",
                         pagesDoneAnd({&P::tooltipSwipeShown, &P::tooltipTasksShown, &P::tooltipProjectsShown}),
                         Step::tooltips, Tooltip::workSessions, true, true, false},
                RuleCase{"OnlyChatLeft",
                         pagesDoneAnd({&P::tooltipSwipeShown, &P::tooltipTasksShown, &P::tooltipSessionsShown,
                                       &P::tooltipProjectsShown}),
                         Step::tooltips, Tooltip::chatButtons, true, true, false},
                RuleCase{"AllTen", P::completedProgress(), std::nullopt, std::nullopt, true, false, true},
                RuleCase{
                    "AllTenAndSkipped",
                    [] {
                        // Adds the eleventh flag to a completed progress, to show that it does not
                        // undo completion.
                        P p = P::completedProgress();
                        p.voiceInputSkipped = true;
                        return p;
                    }(),
                    std::nullopt, std::nullopt, true, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(OnboardingProgress, CompletedProgressSetsTheTenFlagsOnly)
{
    const P completed = P::completedProgress();
    EXPECT_FALSE(completed.voiceInputSkipped);
    for (Flag flag : kPageFlags)
        EXPECT_TRUE(completed.*flag);
    // Five page flags and five tooltip flags make up the ten. Going through the step list means
    // that a step added there is checked here too.
    for (Tooltip step : allDesktopTooltipSteps())
        EXPECT_TRUE(completed.*P::shownFlag(step));
}

TEST(OnboardingSteps, RawValuesTitlesAndSuccessors)
{
    const QStringList titles{"Welcome", "Notifications", "Voice Input", "Accessibility", "First Task", "App Tour"};
    const QList<Step> steps = allDesktopOnboardingSteps();
    // The loop uses one index for both lists, so unequal sizes must stop the test first.
    ASSERT_EQ(steps.size(), titles.size());
    for (int i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(rawValue(steps[i]), i);
        EXPECT_EQ(desktopOnboardingStepFromRawValue(i), steps[i]);
        EXPECT_EQ(title(steps[i]), titles[i]);
        // For the last step, i is 5 and i + 1 is no longer below 6, so no successor is expected;
        // step 0 must give steps[1].
        EXPECT_EQ(next(steps[i]), i + 1 < steps.size() ? std::optional(steps[i + 1]) : std::nullopt);
    }
    // Just below the first value and just past the last: the valid ones are 0 to 5, and the
    // tooltips' 0 to 4.
    for (int outside : {-1, 6, 7})
        EXPECT_EQ(desktopOnboardingStepFromRawValue(outside), std::nullopt);

    const QList<Tooltip> tooltips = allDesktopTooltipSteps();
    ASSERT_EQ(tooltips.size(), 5);
    for (int i = 0; i < tooltips.size(); ++i) {
        EXPECT_EQ(rawValue(tooltips[i]), i);
        EXPECT_EQ(desktopTooltipStepFromRawValue(i), tooltips[i]);
    }
    for (int outside : {-1, 5})
        EXPECT_EQ(desktopTooltipStepFromRawValue(outside), std::nullopt);
}

TEST(OnboardingProgress, EachTooltipHasItsOwnShownFlag)
{
    // The pairs are written out by hand. The test of the completed progress looks flags up through
    // shownFlag itself, so it would still pass if two tooltips had swapped flags.
    const std::pair<Tooltip, Flag> expected[] = {
        {Tooltip::swipeGesture, &P::tooltipSwipeShown},    {Tooltip::tasks, &P::tooltipTasksShown},
        {Tooltip::workSessions, &P::tooltipSessionsShown}, {Tooltip::projects, &P::tooltipProjectsShown},
        {Tooltip::chatButtons, &P::tooltipChatShown},
    };
    for (const auto &[step, flag] : expected)
        EXPECT_TRUE(P::shownFlag(step) == flag) << rawValue(step);
}

// The stored key names. Position i here and in kFlagsInKeyOrder must mean the same flag, so a new
// key has to be added to both lists at the same place.
const char *const kKeys[] = {"welcome_completed",      "notifications_granted", "voice_input_granted",
                             "voice_input_skipped",    "accessibility_granted", "first_task_created",
                             "tooltip_swipe_shown",    "tooltip_tasks_shown",   "tooltip_sessions_shown",
                             "tooltip_projects_shown", "tooltip_chat_shown"};

const Flag kFlagsInKeyOrder[] = {&P::welcomeCompleted,     &P::notificationsGranted, &P::voiceInputGranted,
                                 &P::voiceInputSkipped,    &P::accessibilityGranted, &P::firstTaskCreated,
                                 &P::tooltipSwipeShown,    &P::tooltipTasksShown,    &P::tooltipSessionsShown,
                                 &P::tooltipProjectsShown, &P::tooltipChatShown};

// Text that does not parse as a JSON object becomes an empty object here and reads as all false,
// not as a failure. Inputs therefore have to be valid objects for a test to mean anything.
std::optional<P> read(const char *text, QString *error = nullptr)
{
    return fromJson<P>(QJsonDocument::fromJson(text).object(), error);
}

TEST(OnboardingProgressJson, WritesAllElevenKeysAndReadsEachBack)
{
    const QJsonObject empty = toJson(P{});
    EXPECT_EQ(empty.size(), 11);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(kKeys[i]);
        EXPECT_EQ(empty.value(kKeys[i]), QJsonValue(false));

        // Sets one flag at a time, so a key connected to the wrong flag shows up: only key i may
        // answer for flag i, and reading back must give an equal value.
        P one;
        one.*kFlagsInKeyOrder[i] = true;
        const QJsonObject json = toJson(one);
        EXPECT_EQ(json.size(), 11);
        EXPECT_EQ(json.value(kKeys[i]), QJsonValue(true));
        EXPECT_EQ(fromJson<P>(json), one);
    }
}

TEST(OnboardingProgressJson, MissingOrNullKeysReadFalseAndUnknownKeysAreIgnored)
{
    EXPECT_EQ(read("{}"), P{});
    // The null counts as missing and the unknown key is passed over, which leaves the welcome flag
    // as the only one set.
    const auto partial = read(R"({"welcome_completed":true,"voice_input_granted":null,"theme":"dark"})");
    EXPECT_EQ(partial, withFlags({&P::welcomeCompleted}));
}

TEST(OnboardingProgressJson, NonBooleanValueFailsTheWholeRead)
{
    // Neither the text "true" nor the number 1 is converted. In the third input a valid first key
    // does not save the read: one bad value gives no result at all, instead of a partly filled
    // one.
    for (const char *text : {R"({"welcome_completed":"true"})", R"({"tooltip_chat_shown":1})",
                             R"({"welcome_completed":true,"first_task_created":[]})"}) {
        SCOPED_TRACE(text);
        QString error;
        EXPECT_EQ(read(text, &error), std::nullopt);
        EXPECT_FALSE(error.isEmpty());
    }
    // A null in place of the whole object fails, unlike a null for a single key inside it. The
    // text "{}" is a JSON string here and is not parsed as an object.
    EXPECT_EQ(fromJson<P>(QJsonValue("{}")), std::nullopt);
    EXPECT_EQ(fromJson<P>(QJsonValue()), std::nullopt);
}

} // namespace
