/*
 * Checks the rules of the panel column and of the chat wired to it: which panel or page is on show
 * and takes input, how a work session starts, how a ticked task holds its mark, and how dictated
 * words reach the chat's input. The tests call the column and the chat directly and read the
 * results from the fixture's state, dictation, insights and log. Many steps are chained by delays,
 * so the clock is often stopped 1 ms short of a step and then moved on to it. Drawers close before
 * a page or the chat appears, and the chat appears before the microphone starts.
 */
#include "ShellFixture.h"

#include "panel/shell/ChatWiring.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"

using namespace wenu;
using namespace wenu::panel;
using namespace wenu::panel::testing;

namespace {

class PanelColumnTest : public ShellFixture
{
protected:
    PanelColumn &panel() { return view->panel(); }
    ChatWiring &chat() { return view->chat(); }
    // The two optional arguments matter to the ticking test, where the hold time depends on both.
    static Item task(const QString &id, bool recurring = false, QList<qint64> days = {})
    {
        Item item{};
        item.id = id;
        item.recurring = recurring;
        item.consistencyDays = days;
        return item;
    }
};

TEST_F(PanelColumnTest, OpeningAPageFromMiniMakesThePanelFullAndBackStaysFull)
{
    appear();
    state.setPanelMode(PanelMode::mini);
    panel().openPage(PanelPage::accountSettings);
    EXPECT_EQ(mode(), PanelMode::full);
    EXPECT_TRUE(panel().isPageShowing());
    // The mode is already full here, but the page lies in front, so the mode alone does not decide
    // who takes input.
    EXPECT_FALSE(panel().fullPanelTakesInput());
    panel().hidePanelPage(PanelPage::accountSettings);
    EXPECT_EQ(mode(), PanelMode::full);
    EXPECT_TRUE(panel().fullPanelTakesInput());
}

TEST_F(PanelColumnTest, APageWaitsForTheDrawersToClose)
{
    appear();
    state.setPanelMode(PanelMode::full);
    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::taskAdd));
    // The drawer closes in this call and the page follows 350 ms later. With no drawer open, as in
    // the test before, the page shows at once.
    panel().openPage(PanelPage::taskStats);
    EXPECT_FALSE(view->drawers().isAnyDrawerOpen());
    advance(349);
    EXPECT_FALSE(state.isPageShown(PanelPage::taskStats));
    advance(1);
    EXPECT_TRUE(state.isPageShown(PanelPage::taskStats));
    // The height is worked out from the available one without any page on show: 600 - 20 = 580
    // here, and 600 - 58 = 542 for the summary.
    EXPECT_EQ(PanelColumn::pageHeight(PanelPage::taskStats, 600), 580);
    EXPECT_EQ(PanelColumn::pageHeight(PanelPage::workSessionSummary, 600), 542);
}

TEST_F(PanelColumnTest, PagesAreOutOfReachDuringAWorkSession)
{
    appear();
    state.setIsWorkSessionActive(true);
    panel().openPage(PanelPage::workSessionStats);
    // Longer than the 350 ms a page may wait for drawers, so the request is shown to be dropped
    // and not just delayed.
    advance(1000);
    EXPECT_FALSE(panel().isPageShowing());
}

TEST_F(PanelColumnTest, WhichPanelTakesThePointer)
{
    appear();
    state.setPanelMode(PanelMode::mini);
    EXPECT_TRUE(panel().miniPanelVisible());
    EXPECT_TRUE(panel().miniPanelTakesInput());
    EXPECT_FALSE(panel().fullPanelTakesInput());
    EXPECT_FALSE(panel().fullPanelFades());
    state.setPanelMode(PanelMode::full);
    EXPECT_FALSE(panel().miniPanelVisible());
    EXPECT_TRUE(panel().fullPanelTakesInput());
    EXPECT_TRUE(panel().fullPanelFades());
}

TEST_F(PanelColumnTest, StartingASessionClosesThePanelAfterHalfASecondAndIgnoresRepeats)
{
    appear();
    // The write outlasts the panel's closing. The panel closes at 500 ms, and after 200 ms more,
    // 700 ms in all, the session is active.
    state.writeDelay = std::chrono::milliseconds(200);
    state.setPanelMode(PanelMode::full);
    panel().startWorkSessionTapped();
    EXPECT_TRUE(panel().isStartingWorkSession());
    panel().startWorkSessionTapped();
    advance(499);
    EXPECT_EQ(mode(), PanelMode::full);
    advance(1);
    EXPECT_EQ(mode(), PanelMode::closed);
    // This tap falls after the panel has closed but before the write is done, and must still be
    // ignored, or the count below would be 2.
    panel().startWorkSessionTapped();
    advance(200);
    EXPECT_FALSE(panel().isStartingWorkSession());
    EXPECT_TRUE(state.isWorkSessionActive());
    EXPECT_EQ(state.startWorkSessionCount, 1);
}

TEST_F(PanelColumnTest, AFailedStartClearsTheStartingStateAndLeavesThePanelClosed)
{
    appear();
    state.failWorkSessionStart = true;
    state.setPanelMode(PanelMode::mini);
    panel().startWorkSessionTapped();
    advance(500);
    EXPECT_FALSE(panel().isStartingWorkSession());
    // The failure does not bring the mini panel back: the person learns of it from the error
    // message.
    EXPECT_EQ(mode(), PanelMode::closed);
    EXPECT_TRUE(state.errorMessage());
}

TEST_F(PanelColumnTest, TickingHoldsTheMarkForItsTime)
{
    appear();
    // A fixed date, so that the date recorded with each toggle can be compared.
    state.setTasksSelectedDate(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    struct Case
    {
        Item task;
        int holdMs;
    };
    // The longer hold needs a recurring task that also has consistency days. The last case shows
    // that recurring alone gets the ordinary 600 ms.
    const Case cases[] = {
        {task(QStringLiteral("plain")), 600},
        {task(QStringLiteral("weekly"), true, {1, 3}), 1000},
        {task(QStringLiteral("recurring-no-days"), true), 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.task.id.toStdString());
        panel().handleTaskToggle(c.task, true);
        EXPECT_TRUE(panel().transientCompleted().contains(c.task.id));
        advance(c.holdMs - 1);
        EXPECT_TRUE(panel().transientCompleted().contains(c.task.id));
        advance(1);
        EXPECT_FALSE(panel().transientCompleted().contains(c.task.id));
        EXPECT_EQ(state.toggles.last(), (LocalPanelState::Toggle{c.task.id, true, state.tasksSelectedDate()}));
    }
    // Unticking has no hold: the toggle is recorded without moving the clock and no mark is kept.
    panel().handleTaskToggle(task(QStringLiteral("plain")), false);
    EXPECT_TRUE(panel().transientCompleted().isEmpty());
    EXPECT_FALSE(state.toggles.last().complete);
}

TEST_F(PanelColumnTest, ChatButtonClosesDrawersThenShowsTheChatThenListens)
{
    appear();
    state.setPanelMode(PanelMode::full);
    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::taskAdd));
    // One tap starts a chain: drawers close now, the chat shows at 350 ms, and listening starts
    // 300 ms later, at 650 ms.
    chat().chatButtonTapped();
    EXPECT_FALSE(view->drawers().isAnyDrawerOpen());
    advance(349);
    EXPECT_FALSE(view->showingChat());
    advance(1);
    EXPECT_TRUE(view->showingChat());
    advance(299);
    EXPECT_FALSE(dictation.isListening());
    advance(1);
    EXPECT_TRUE(dictation.isListening());
    EXPECT_TRUE(chat().chatIsListening());
}

TEST_F(PanelColumnTest, ChatButtonInMiniExpandsFirstAndDoesNothingInASession)
{
    appear();
    state.setPanelMode(PanelMode::mini);
    state.setIsWorkSessionActive(true);
    chat().chatButtonTapped();
    // Outlasts the whole 650 ms chain, so the tap made during the session is known to have started
    // nothing.
    advance(1000);
    EXPECT_FALSE(view->showingChat());
    state.setIsWorkSessionActive(false);
    chat().chatButtonTapped();
    EXPECT_EQ(mode(), PanelMode::full);
    advance(350);
    EXPECT_TRUE(view->showingChat());
    EXPECT_TRUE(view->shouldConsumeGestures());
    advance(300);
    EXPECT_TRUE(dictation.isListening());
}

TEST_F(PanelColumnTest, DictationCopiesTheTextAndStoppingSendsItWithALineFeed)
{
    appear();
    state.setPanelMode(PanelMode::full);
    view->setShowingChat(true);
    // Dictation replaces text already in the input, so these words must be gone once something is
    // heard.
    chat().setTextInput(QStringLiteral("typed before"));
    chat().startTranscription();
    dictation.hear(QStringLiteral("book a room"));
    advance(50);
    EXPECT_EQ(chat().textInput(), QStringLiteral("book a room"));
    // While listening, the same button stops instead of starting. The line feed added to the text
    // is what marks it for sending.
    chat().chatButtonTapped();
    EXPECT_EQ(chat().textInput(), QStringLiteral("book a room\n"));
    EXPECT_FALSE(chat().chatIsListening());
    EXPECT_TRUE(logged(QStringLiteral("🎤 Sending transcribed text: book a room")));

    // Nothing dictated: no line feed, nothing sent.
    chat().setTextInput(QString());
    chat().startTranscription();
    chat().stopTranscription();
    EXPECT_EQ(chat().textInput(), QString());
}

TEST_F(PanelColumnTest, ListeningFollowsTheRecognisersOwnState)
{
    appear();
    view->setShowingChat(true);
    // A recogniser that cannot start leaves the footer idle, not "Listening".
    dictation.canStart = false;
    chat().startTranscription();
    EXPECT_FALSE(chat().chatIsListening());

    dictation.canStart = true;
    chat().startTranscription();
    EXPECT_TRUE(chat().chatIsListening());
    // It stops by itself with a final result: the flag follows and the last words stay.
    dictation.hear(QStringLiteral("final words"));
    // The clock has not moved since the words were heard, so they must be copied on the stop
    // itself and not by the next timed copy.
    dictation.setListening(false);
    EXPECT_FALSE(chat().chatIsListening());
    EXPECT_EQ(chat().textInput(), QStringLiteral("final words"));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(PanelColumnTest, RefusedPermissionsLeaveTheChatIdle)
{
    appear();
    view->setShowingChat(true);
    dictation.allowed = false;
    chat().startTranscription();
    EXPECT_FALSE(dictation.isListening());
    EXPECT_TRUE(logged(QStringLiteral("⚠️ Speech recognition permissions not granted")));
}

TEST_F(PanelColumnTest, SwitchingToTextSendsAndConfirmingAPreviewDrops)
{
    appear();
    view->setShowingChat(true);
    chat().startTranscription();
    dictation.hear(QStringLiteral("first"));
    advance(50);
    chat().setInputMode(ChatInputMode::text);
    EXPECT_EQ(chat().textInput(), QStringLiteral("first\n"));

    // Leaving text mode this way starts the microphone again without a further call.
    chat().switchToVoice();
    EXPECT_TRUE(dictation.isListening());
    dictation.hear(QStringLiteral("second"));
    advance(50);
    // Drops the words: the input is emptied, where a stop that sends would leave them with a line
    // feed.
    chat().onStopInput();
    EXPECT_EQ(chat().textInput(), QString());
    EXPECT_FALSE(dictation.isListening());
}

TEST_F(PanelColumnTest, ClosingTheChatDropsButClosingThePanelSends)
{
    appear();
    state.setPanelMode(PanelMode::full);
    view->setShowingChat(true);
    state.setActiveInsightTitle(QStringLiteral("Focus"));
    chat().startTranscription();
    dictation.hear(QStringLiteral("dropped"));
    advance(50);
    chat().onClose();
    EXPECT_EQ(chat().textInput(), QString());
    EXPECT_FALSE(state.activeInsightTitle());
    EXPECT_FALSE(view->showingChat());

    view->setShowingChat(true);
    chat().startTranscription();
    dictation.hear(QStringLiteral("sent"));
    advance(50);
    // Closing the panel ends dictation too, but keeps the words and sends them, the opposite of
    // onClose above.
    view->handleLeftSwipe();
    EXPECT_EQ(chat().textInput(), QStringLiteral("sent\n"));
}

TEST_F(PanelColumnTest, MicrophoneRestartsOnlyAfterAnOrdinaryReplyInVoiceMode)
{
    appear();
    view->setShowingChat(true);
    // With true the reply is not an ordinary one, and the microphone stays off even in voice mode.
    chat().onResponseDisplayed(true);
    EXPECT_EQ(dictation.starts, 0);
    chat().setInputMode(ChatInputMode::text);
    chat().onResponseDisplayed(false);
    EXPECT_EQ(dictation.starts, 0);
    chat().setInputMode(ChatInputMode::voice);
    chat().onResponseDisplayed(false);
    EXPECT_EQ(dictation.starts, 1);
    // Two quick starts leave one monitor.
    chat().startTranscription();
    // The timer copies heard text while listening. A second start must replace it, or two would
    // run side by side.
    EXPECT_EQ(clock.pendingTimers(), 1);
}

TEST_F(PanelColumnTest, InsightCompletionLowersTheCountNotBelowZero)
{
    appear();
    insights.setCachedInsightsCount(1);
    chat().onInsightCompleted(QStringLiteral("i1"));
    chat().onInsightCompleted(QStringLiteral("i2"));
    // The count goes 1, 0, 0, while both insights are still removed and the second is still marked
    // completed.
    EXPECT_EQ(insights.cachedInsightsCount(), 0);
    EXPECT_EQ(insights.removed, (QStringList{QStringLiteral("i1"), QStringLiteral("i2")}));
    EXPECT_TRUE(state.completedInsightIds.contains(QStringLiteral("i2")));
}

TEST_F(PanelColumnTest, AnActivatedInsightShowsTheChatWithoutDictation)
{
    appear();
    state.setActiveInsightTitle(QStringLiteral("Deep work\nblocks"));
    EXPECT_TRUE(view->showingChat());
    // The line break in the title is written as a backslash and an n, which keeps the log entry on
    // one line.
    EXPECT_TRUE(logged(QStringLiteral("💡 Insight activated: Deep work\\nblocks")));
    // Well past the 300 ms after which the chat button would have started listening.
    advance(1000);
    EXPECT_EQ(dictation.starts, 0);
}

} // namespace
