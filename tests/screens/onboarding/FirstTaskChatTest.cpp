/*
 * Plays the onboarding chat in which the user types or speaks a first task and an assistant
 * replies. The fixture hands the chat a fake assistant and a fake dictation and keeps plain
 * pointers to both, so tests can feed in replies, failures and recognised words. The chat moves
 * between ready, waiting and listening; its greeting, live transcript and resumed listening run on
 * the manual clock and need it advanced. Tests then check what was sent, which control sits at the
 * bottom and whether a task counts as created.
 */
#include "OnboardingFixture.h"

#include "panel/fake/FakeDictation.h"
#include "screens/chatrender/ChatListModel.h"
#include "screens/onboarding/FirstTaskChat.h"
#include "screens/onboarding/fake/FakeOnboardingAssistant.h"

using namespace wenu;

namespace {

using Area = FirstTaskChat::BottomArea;

// A reply with its preview embedded as JSON between markers. The chat cuts the marked part out of
// the text and decodes it into previewData.
const QString oneTaskPreview = QStringLiteral(
    "Here is your task.\n[PREVIEW]{\"type\":\"items\",\"items\":[{\"name\":\"Buy milk\",\"date\":\"2026-12-17\"}]}"
    "[/PREVIEW]");

class FirstTaskPage : public OnboardingFixture
{
protected:
    // Leaves the first task as the open step and runs past the greeting, so the chat is ready for
    // input on return. It may be called again within a test: the new chat replaces the old one and
    // both pointers move on to the new fakes.
    void start(bool voiceSkipped)
    {
        DesktopOnboardingProgress progress;
        progress.welcomeCompleted = progress.notificationsGranted = progress.voiceInputGranted = true;
        progress.accessibilityGranted = true;
        progress.voiceInputSkipped = voiceSkipped;
        load(progress);
        auto ownAssistant = std::make_unique<FakeOnboardingAssistant>();
        auto ownDictation = std::make_unique<panel::FakeDictation>();
        // Taken before the fakes are moved into the chat, which owns them from then on.
        assistant = ownAssistant.get();
        dictation = ownDictation.get();
        chat = std::make_unique<FirstTaskChat>(coordinator, std::move(ownAssistant), std::move(ownDictation), clock);
        chat->appear();
        clock.advance(FirstTaskChat::greetingDelay);
    }
    void type(const QString &text)
    {
        chat->setTextInput(text);
        chat->sendTextMessage();
    }
    void say(const QString &words)
    {
        // The first toggle starts listening and the second ends it, which sends what was heard.
        chat->toggleListening();
        dictation->hear(words);
        chat->toggleListening();
    }
    // The reply's blocks are decoded on the decoding thread, then shown here.
    void answer(const QString &reply)
    {
        assistant->answer(reply);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([this] { return chat->phase() != ChatPhase::waiting; }));
        drainEvents();
    }
    const ChatMessage &last() const { return chat->messages().last(); }

    // Both point into the current chat and are valid only while it lives.
    FakeOnboardingAssistant *assistant = nullptr;
    panel::FakeDictation *dictation = nullptr;
    std::unique_ptr<FirstTaskChat> chat;
};

TEST_F(FirstTaskPage, GreetsAndThenStartsTheConversation)
{
    load();
    // Builds its own page because start would already have run past the greeting.
    auto fake = std::make_unique<FakeOnboardingAssistant>();
    FakeOnboardingAssistant &own = *fake;
    FirstTaskChat page(coordinator, std::move(fake), std::make_unique<panel::FakeDictation>(), clock);
    page.appear();
    // One millisecond short of the delay nothing may have happened; the next millisecond brings
    // both the greeting and the conversation.
    clock.advance(FirstTaskChat::greetingDelay - std::chrono::milliseconds(1));
    EXPECT_TRUE(page.messages().isEmpty());
    EXPECT_EQ(own.conversations, 0);
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(page.messages().size(), 1);
    EXPECT_EQ(page.messages().first().text, FirstTaskChat::greeting());
    EXPECT_EQ(own.conversations, 1);
}

TEST_F(FirstTaskPage, TheInputFollowsTheVoiceStep)
{
    start(true);
    EXPECT_EQ(chat->bottomArea(), Area::textInput);
    EXPECT_EQ(chat->subtitle(), "Type what you need to get done today, and Wenu will create tasks for you.");
    start(false);
    EXPECT_EQ(chat->bottomArea(), Area::speakButton);
}

TEST_F(FirstTaskPage, ReturnWhileAReplyIsAwaitedSendsNothing)
{
    start(true);
    type(QStringLiteral("buy milk"));
    ASSERT_EQ(chat->phase(), ChatPhase::waiting);
    type(QStringLiteral("and call mum"));
    // The request carries the prefix in front of the typed text, and the second text never reached
    // the assistant.
    EXPECT_EQ(assistant->sent, QList<QString>{FirstTaskChat::requestPrefix() + "buy milk"});
    EXPECT_EQ(chat->messages().size(), 2) << "the greeting and one message";
    EXPECT_EQ(chat->textInput(), "and call mum") << "what was typed stays";
    EXPECT_FALSE(chat->canSendText());
}

TEST_F(FirstTaskPage, BlankTextIsNotSent)
{
    start(true);
    for (const QString &blank : {QStringLiteral("   "), QStringLiteral("\n\n"), QStringLiteral(" \t ")}) {
        type(blank);
        EXPECT_EQ(chat->phase(), ChatPhase::ready);
    }
    EXPECT_TRUE(assistant->sent.isEmpty());
}

TEST_F(FirstTaskPage, OnlyAReplyThatReportsTheActionDoneCountsAsACreatedTask)
{
    struct Case
    {
        // The check mark has to lead the reply, though blanks may come before it. "abandoned" and
        // "you're done" contain the word "done" and still must not count, nor does a check mark in
        // mid-sentence.
        QString reply;
        bool created;
    } cases[] = {
        {QStringLiteral("✓ Created 1 task(s)."), true},
        {QStringLiteral("  ✓ Added \"Buy milk\""), true},
        {QStringLiteral("I abandoned that plan."), false},
        {QStringLiteral("Should I add it? Tell me when you're done."), false},
        {QStringLiteral("The tasks were created ✓ maybe"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        // A fresh chat for each case, so that a task created in one cannot count in the next.
        start(true);
        type(QStringLiteral("buy milk"));
        answer(c.reply);
        EXPECT_EQ(chat->taskCreated(), c.created) << c.reply.toStdString();
        EXPECT_EQ(last().isComplete, c.created) << c.reply.toStdString();
        EXPECT_EQ(chat->bottomArea(), c.created ? Area::continueButton : Area::textInput);
        EXPECT_EQ(chat->phase(), ChatPhase::ready);
    }
}

TEST_F(FirstTaskPage, AConfirmedPreviewBringsContinueWhateverTheAnswerSays)
{
    start(true);
    type(QStringLiteral("buy milk"));
    answer(oneTaskPreview + QStringLiteral(" Task added."));
    ASSERT_TRUE(last().previewData);
    // Only the marked part goes: the line break before it and the blank after it both stay.
    EXPECT_EQ(last().text, "Here is your task.\n Task added.");
    EXPECT_FALSE(chat->taskCreated()) << "a preview is no created task";
    EXPECT_EQ(chat->bottomArea(), Area::none);

    chat->confirmPreview(last().id);
    EXPECT_EQ(chat->phase(), ChatPhase::waiting);
    // Confirming sends this bare word, without the prefix that a typed request gets.
    EXPECT_EQ(assistant->sent.last(), "confirm");
    answer(QStringLiteral("Saved it for you."));
    EXPECT_TRUE(chat->taskCreated());
    // The reply has no leading check mark, so the message is not marked complete. The task counts
    // because a preview was confirmed.
    EXPECT_FALSE(last().isComplete);
    EXPECT_EQ(chat->bottomArea(), Area::continueButton);

    awaitTask(chat->continueOnboarding());
    EXPECT_TRUE(store.profile.desktopOnboardingProgress->firstTaskCreated);
}

TEST_F(FirstTaskPage, AFailedConfirmationOffersConfirmAgainAndSaysItFailed)
{
    start(true);
    type(QStringLiteral("buy milk"));
    answer(oneTaskPreview);
    const QUuid previewId = last().id;
    chat->confirmPreview(previewId);
    // The card reads confirmed as soon as it is clicked, before any answer, so a failure has to
    // undo it.
    ASSERT_TRUE(chat->model().message(previewId)->isPreviewConfirmed);
    assistant->fail();
    drainEvents();

    EXPECT_FALSE(chat->model().message(previewId)->isPreviewConfirmed) << "the card must not read Confirmed";
    EXPECT_EQ(last().text, FirstTaskChat::failureNotice());
    EXPECT_FALSE(chat->taskCreated());
    EXPECT_EQ(chat->phase(), ChatPhase::ready);

    chat->confirmPreview(previewId);
    answer(QStringLiteral("✓ Created 1 task(s)."));
    EXPECT_TRUE(chat->taskCreated());
    EXPECT_EQ(assistant->sent.count(QStringLiteral("confirm")), 2);
}

TEST_F(FirstTaskPage, AFailedRequestSaysSoAndLetsTheUserSendAgain)
{
    start(true);
    type(QStringLiteral("buy milk"));
    assistant->fail();
    drainEvents();
    EXPECT_EQ(last().text, FirstTaskChat::failureNotice());
    EXPECT_EQ(chat->phase(), ChatPhase::ready);
    EXPECT_EQ(chat->bottomArea(), Area::textInput);
}

TEST_F(FirstTaskPage, ARecogniserThatCannotStartNeverSendsThePreviousDictation)
{
    start(false);
    say(QStringLiteral("buy milk"));
    // A reply that leaves the task open makes a spoken conversation listen again after
    // resumeDelay.
    answer(QStringLiteral("✗ Which day?"));
    ASSERT_EQ(assistant->sent.size(), 1);
    dictation->canStart = false; // keeps the text it heard last
    clock.advance(FirstTaskChat::resumeDelay);
    ASSERT_EQ(chat->phase(), ChatPhase::listening);
    EXPECT_TRUE(chat->currentTranscript().isEmpty());
    // The recogniser still holds "buy milk". Ending this round must not take that text for new
    // speech and send it twice.
    chat->toggleListening();
    EXPECT_EQ(chat->phase(), ChatPhase::ready);
    EXPECT_EQ(assistant->sent.size(), 1) << "nothing this listening recognised";
}

TEST_F(FirstTaskPage, SpeechShowsLiveAndASpokenQuestionBackResumesListening)
{
    start(false);
    chat->toggleListening();
    EXPECT_EQ(chat->speakLabel(), "Listening...");
    dictation->hear(QStringLiteral("buy"));
    // The live transcript is refreshed on the clock, so heard words show after an interval has
    // passed.
    clock.advance(FirstTaskChat::transcriptInterval);
    EXPECT_EQ(chat->currentTranscript(), "buy");
    // No interval passes before the stop. The message must therefore take the recogniser's latest
    // text, trimmed, and not the "buy" still on show.
    dictation->hear(QStringLiteral("buy milk "));
    chat->toggleListening();
    EXPECT_FALSE(dictation->listening);
    EXPECT_EQ(chat->messages().last().text, "buy milk");
    EXPECT_EQ(chat->speakLabel(), "Thinking...");

    answer(QStringLiteral("For which day?"));
    EXPECT_EQ(chat->phase(), ChatPhase::ready);
    clock.advance(FirstTaskChat::resumeDelay);
    EXPECT_EQ(chat->phase(), ChatPhase::listening);
    // One start by the toggle and one by the chat itself.
    EXPECT_EQ(dictation->starts, 2);
}

TEST_F(FirstTaskPage, SpeakingNothingSendsNothingAndASpokenPreviewStopsListening)
{
    start(false);
    chat->toggleListening();
    chat->toggleListening();
    EXPECT_EQ(chat->phase(), ChatPhase::ready);
    EXPECT_TRUE(assistant->sent.isEmpty());

    say(QStringLiteral("buy milk"));
    answer(oneTaskPreview);
    // The delay that resumes listening after a question has no such effect while a preview awaits
    // confirmation.
    clock.advance(FirstTaskChat::resumeDelay);
    EXPECT_EQ(chat->phase(), ChatPhase::ready);
    EXPECT_EQ(chat->bottomArea(), Area::none);
}

} // namespace
