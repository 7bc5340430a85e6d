/*
 * Tests the bar at the panel's foot, which switches between a chat button, a session button and a
 * chat input for voice or text. footerWidths is checked alone as the rule that shares out the
 * width; the other tests set states on a real FooterActions and click its parts. Callbacks and
 * edit signals are written to one list, calls, so a test can check the order across both kinds.
 */
#include "panel/controls/FooterActions.h"
#include "base/ManualClock.h"
#include "panel/controls/CTAButton.h"
#include "panel/controls/ChatToggleButton.h"
#include "panel/controls/FooterWidths.h"
#include "panel/controls/SpeakButton.h"
#include "panel/controls/SymbolButton.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

TEST(FooterWidths, splitByState)
{
    // With neither state set, two buttons share the width less a gap of 8: (288 - 8) / 2 = 140. At
    // width 4 that would be -2, so the result is held at 0.
    const struct
    {
        qreal width;
        bool starting, chat;
        FooterWidths expected;
    } cases[] = {
        {288, false, false, {140, 140, true}}, {288, true, false, {0, 288, false}}, {288, false, true, {288, 0, false}},
        {288, true, true, {0, 288, false}}, // starting wins: the bar shows the (hidden) session button
        {-20, false, false, {0, 0, true}},     {4, false, false, {0, 0, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(footerWidths(c.width, c.starting, c.chat), c.expected) << c.width << c.starting << c.chat;
}

// The clock is put in place before the bar is built and taken away after the bar is destroyed, so
// the bar never outlives the clock that its timers run on.
class FooterActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimatedValue::setAnimationsEnabled(false);
        Clock::setCurrent(&clock);
        footer = std::make_unique<FooterActions>(FooterActions::Actions{
            [this] { calls << "primary"; },
            [this] { calls << "start"; },
            [this] { calls << "stop"; },
            [this]() -> QCoro::Task<> {
                // The co_return makes this lambda a coroutine that finishes without ever waiting.
                calls << "startTranscription";
                co_return;
            },
        });
        footer->setFixedWidth(288);
        // A child of a hidden widget never counts as visible, so the isVisible checks need the bar
        // shown.
        footer->show();
        QObject::connect(footer.get(), &FooterActions::inputModeEdited, [this](ChatInputMode mode) {
            calls << (mode == ChatInputMode::text ? "mode:text" : "mode:voice");
        });
        QObject::connect(footer.get(), &FooterActions::textInputEdited,
                         [this](const QString &text) { calls << "text:" + text; });
    }
    void TearDown() override
    {
        footer.reset();
        Clock::setCurrent(nullptr);
        AnimatedValue::setAnimationsEnabled(true);
    }

    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 0))};
    std::unique_ptr<FooterActions> footer;
    QStringList calls;
};

TEST_F(FooterActionsTest, restingBarSplitsInTwo)
{
    EXPECT_EQ(footer->height(), 36);
    EXPECT_EQ(footer->chatButton()->geometry(), QRect(0, 0, 140, 36));
    // The session button starts at 148, which is 140 plus the gap of 8, and ends at the bar's edge
    // at 288.
    EXPECT_EQ(footer->sessionButton()->geometry(), QRect(148, 0, 140, 36));
    EXPECT_EQ(footer->chatButton()->caption(), "Chat");
    EXPECT_EQ(footer->sessionButton()->caption(), "Start Work Session");
    QTest::mouseClick(footer->chatButton(), Qt::LeftButton);
    QTest::mouseClick(footer->sessionButton(), Qt::LeftButton);
    EXPECT_EQ(calls, (QStringList{"primary", "start"}));
}

TEST_F(FooterActionsTest, sessionStates)
{
    footer->setStarting(true);
    EXPECT_FALSE(footer->chatButton()->isVisible());
    // The chat button gives up its share and the gap, so the session button fills all 288.
    EXPECT_EQ(footer->sessionButton()->geometry(), QRect(0, 0, 288, 36));
    EXPECT_EQ(footer->sessionButton()->caption(), "Starting...");
    EXPECT_EQ(footer->sessionButton()->config().borderWidth, 1.6);
    EXPECT_EQ(footer->sessionButton()->config().textColor, theme::sessionGreen());

    footer->setStarting(false);
    footer->setWorkSessionActive(true);
    EXPECT_EQ(footer->sessionButton()->caption(), "Session Active");
    EXPECT_EQ(footer->sessionButton()->config().borderColor, theme::sessionGreen());

    // Chat open while a session starts: the bar shows nothing.
    footer->setChatActive(true);
    // Starting takes the width from the chat input, and the open chat hides the session button, so
    // neither is left.
    footer->setStarting(true);
    EXPECT_FALSE(footer->chatInput()->isVisible());
    EXPECT_FALSE(footer->sessionButton()->isVisible());
}

TEST_F(FooterActionsTest, voiceInput)
{
    // The input mode is not set here: an opened chat starts with voice, hence the speak button.
    footer->setChatActive(true);
    EXPECT_TRUE(footer->chatInput()->isVisible());
    EXPECT_EQ(footer->chatInput()->width(), 288);
    EXPECT_FALSE(footer->sessionButton()->isVisible());
    EXPECT_TRUE(footer->speakButton()->isVisible());
    EXPECT_EQ(footer->speakButton()->caption(), "Speak");

    footer->setListening(true);
    EXPECT_EQ(footer->speakButton()->caption(), "Listening...");
    EXPECT_EQ(footer->speakButton()->currentFill(), theme::accent(0.4));
    EXPECT_EQ(footer->speakButton()->currentOutline(), theme::accent(0.7));
    QTest::mouseClick(footer->speakButton(), Qt::LeftButton);
    // The speak button runs the same action as the chat button of the resting bar, also while
    // listening.
    EXPECT_EQ(calls, QStringList{"primary"});
}

TEST_F(FooterActionsTest, keyboardStopsDictationThenFocusesTheFieldLater)
{
    footer->setChatActive(true);
    footer->keyboardButton()->click();
    // Dictation is stopped before the change of mode is reported.
    EXPECT_EQ(calls, (QStringList{"stop", "mode:text"}));
    EXPECT_EQ(footer->inputMode(), ChatInputMode::text);
    EXPECT_TRUE(footer->textField()->isVisible());
    EXPECT_NE(footer->focusWidget(), footer->textField());
    // The focus comes exactly 100 ms after the click: not yet at 99, there one millisecond later.
    // focusWidget is asked instead of hasFocus, which would also need the window to be active.
    clock.advance(std::chrono::milliseconds(99));
    EXPECT_NE(footer->focusWidget(), footer->textField());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(footer->focusWidget(), footer->textField());
}

TEST_F(FooterActionsTest, typingAndSending)
{
    footer->setChatActive(true);
    footer->setInputMode(ChatInputMode::text);
    EXPECT_FALSE(footer->sendButton()->isVisible());
    // The text is not trimmed when the bar decides whether to show the send button.
    QTest::keyClicks(footer->textField(), " ");
    EXPECT_TRUE(footer->sendButton()->isVisible()); // a single blank counts
    QTest::keyClick(footer->textField(), Qt::Key_Backspace);
    EXPECT_FALSE(footer->sendButton()->isVisible());

    // Return on an empty field still appends a line break, and the send button shows.
    calls.clear();
    QTest::keyClick(footer->textField(), Qt::Key_Return);
    EXPECT_EQ(footer->textInput(), "\n");
    EXPECT_TRUE(footer->sendButton()->isVisible());

    footer->setTextInput("hello");
    footer->sendButton()->click();
    // Sending appends a line break to the text and reports it as an edit, so the owner learns of
    // it through textInputEdited.
    EXPECT_EQ(footer->textInput(), "hello\n");
    EXPECT_EQ(calls.last(), "text:hello\n");
}

TEST_F(FooterActionsTest, micDropsTypedTextAndStartsDictation)
{
    footer->setChatActive(true);
    footer->setInputMode(ChatInputMode::text);
    footer->setTextInput("draft");
    footer->micButton()->click();
    // The mode changes first, then the draft is cleared, and only then does dictation start. The
    // two setters above left no entry: the edit signals report what the user does, not what the
    // owner sets.
    EXPECT_EQ(calls, (QStringList{"mode:voice", "text:", "startTranscription"}));
    EXPECT_EQ(footer->textInput(), "");
    EXPECT_TRUE(footer->speakButton()->isVisible());
}

} // namespace
