// Typing replies out by user-perceived characters on the manual clock.

#include "screens/chatrender/Typewriter.h"

#include "base/ManualClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class TypewriterTest : public ::testing::Test
{
protected:
    TypewriterTest()
    {
        // toString keeps a copy of the text as it stood at the signal, since later ticks change
        // what is displayed.
        QObject::connect(&typewriter, &Typewriter::progress,
                         [this] { progressAt.append(typewriter.displayed().toString()); });
        QObject::connect(&typewriter, &Typewriter::animationComplete, [this] {
            ++completions;
            completedAfterTicks = ticks;
        });
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // Counted before the clock moves, so a handler that runs inside advance reads the
            // number of the current tick.
            ++ticks;
            clock.advance(Typewriter::tickInterval);
        }
    }
    // Ticks until the run completes; the number of ticks it took.
    int typeOut(const QString &text)
    {
        typewriter.setText(text);
        const int before = ticks;
        // Waits for the first completion since completions was last 0. If a run has already
        // completed, it returns 0 at once, so reset the count before reuse. The tick limit ends
        // the loop if a run never completes.
        while (completions == 0 && ticks - before < 100000)
            tick();
        return ticks - before;
    }

    // Declared before the typewriter, whose constructor takes it: members are built in the order
    // they are declared.
    ManualClock clock{QDateTime(QDate(2025, 3, 5), QTime(9, 0), Qt::UTC)};
    Typewriter typewriter{clock};
    QStringList progressAt;
    int completions = 0;
    int ticks = 0;
    // Stays -1 until a run completes.
    int completedAfterTicks = -1;
};

TEST_F(TypewriterTest, ReportsProgressAtTheFirstCharacterEveryFiftyAndAtTheEnd)
{
    const QString text = QString(120, u'x');
    // 120 ticks show the characters and one more completes the run.
    EXPECT_EQ(typeOut(text), 121);
    ASSERT_EQ(progressAt.size(), 4);
    EXPECT_EQ(progressAt[0].size(), 1);
    EXPECT_EQ(progressAt[1].size(), 50);
    EXPECT_EQ(progressAt[2].size(), 100);
    EXPECT_EQ(progressAt[3], text);
    EXPECT_EQ(completions, 1);
    // 121 ticks of 12 ms: about 1.45 s after the reply appears.
    EXPECT_EQ(completedAfterTicks * Typewriter::tickInterval.count(), 1452);
    // Further ticks after the end must not complete the run again.
    tick(100);
    EXPECT_EQ(completions, 1);
}

TEST_F(TypewriterTest, ReportsEachNewLine)
{
    typeOut("a\nb");
    // One report for each reason: the first character, the line break, and the end of the text.
    EXPECT_EQ(progressAt, (QStringList{"a", "a\n", "a\nb"}));
}

struct ClusterCase
{
    const char *name;
    QString unit;
};

TEST_F(TypewriterTest, TypesOneUserPerceivedCharacterPerTick)
{
    const ClusterCase cases[] = {
        {"family emoji", QStringLiteral("👨‍👩‍👧‍👦")},
        {"flag", QStringLiteral("🇩🇪")},
        {"skin tone", QStringLiteral("👍🏽")},
        {"combining accent", QStringLiteral("e\u0301")},
        {"two combining marks", QStringLiteral("a\u0323\u0302")},
        {"Hangul jamo", QStringLiteral("\u1100\u1161\u11a8")},
        {"CR LF", QStringLiteral("\r\n")},
        {"ASCII", QStringLiteral("x")},
    };
    for (const ClusterCase &c : cases) {
        // Clears the last pass's completion, without which typeOut would return 0, and empties the
        // text before the recording starts.
        completions = 0;
        typewriter.setText(QString());
        QStringList shown;
        const auto connection = QObject::connect(&typewriter, &Typewriter::displayedChanged,
                                                 [&] { shown.append(typewriter.displayed().toString()); });
        const int took = typeOut(c.unit.repeated(10));
        // The handler holds a reference to shown, which ends with this pass, so it must not stay
        // connected.
        QObject::disconnect(connection);
        // Ten characters and the completing tick, however many code units each takes; the family
        // emoji alone has 11.
        EXPECT_EQ(took, 11) << c.name;
        ASSERT_GE(shown.size(), 2) << c.name;
        EXPECT_EQ(shown.back(), c.unit.repeated(10)) << c.name;
        // Entry 0 is the change reported when the text is set, before any tick, so the first typed
        // step is entry 1.
        EXPECT_EQ(shown[1], c.unit) << c.name << ": the first step shows the whole character";
    }
}

TEST_F(TypewriterTest, AnEmptyReplyCompletesAtTheFirstTick)
{
    // No text was set, so the run has to be started by hand.
    typewriter.start();
    tick();
    EXPECT_EQ(progressAt, QStringList{QString()});
    EXPECT_EQ(completions, 1);
}

TEST_F(TypewriterTest, ANewTextStartsOverAndTheSameTextChangesNothing)
{
    typewriter.setText("first reply");
    tick(5);
    EXPECT_EQ(typewriter.displayed(), u"first");
    typewriter.setText("first reply");
    EXPECT_EQ(typewriter.displayed(), u"first");
    typewriter.setText("second");
    EXPECT_EQ(typewriter.displayed(), u"");
    tick(1);
    EXPECT_EQ(typewriter.displayed(), u"s");
    // With the tick above this makes 11, past the 7 that six letters need. The first reply never
    // finished, so only one completion is counted.
    tick(10);
    EXPECT_EQ(completions, 1);
    // Setting the same text again after it has completed must not type it again either.
    typewriter.setText("second");
    tick(10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TypewriterTest, StoppingEndsTheRunSilentlyAndStartingTypesFromTheBeginning)
{
    typewriter.setText("hello");
    tick(3);
    typewriter.stop();
    // Three of five letters were shown, so 20 more ticks would have finished the run had it not
    // been stopped.
    tick(20);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(typewriter.isTyping());
    typewriter.start();
    EXPECT_EQ(typewriter.displayed(), u"");
    // Five letters and the completing tick.
    tick(6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(typewriter.displayed(), u"hello");
}

TEST_F(TypewriterTest, ACheckmarkFirstTurnsTheReplyGreenAtOnce)
{
    typewriter.setText(QStringLiteral("✓ Done"));
    tick();
    EXPECT_TRUE(typewriter.isCompletionStyle());
    typewriter.setText(QStringLiteral("Done ✓"));
    // typeOut sets the same text again, which changes nothing, so this simply runs it to the end.
    // A checkmark that comes last does not change the style.
    typeOut(QStringLiteral("Done ✓"));
    EXPECT_FALSE(typewriter.isCompletionStyle());
}

TEST_F(TypewriterTest, EmphasisFollowsWhatIsShown)
{
    const QString text = QStringLiteral("Plan **your day** now");
    typewriter.setText(text);
    // Checks after every character, so half-typed emphasis such as "Plan **yo" is compared as
    // well. The text is plain ASCII, so one tick shows one unit.
    for (qsizetype shown = 1; shown <= text.size(); ++shown) {
        tick();
        ASSERT_EQ(typewriter.shown().result(), boldMarkdownText(typewriter.displayed()));
    }
}

TEST_F(TypewriterTest, AHandlerMayRestartTheRunWhileItReports)
{
    int restarts = 0;
    QObject::connect(&typewriter, &Typewriter::progress, [&] {
        // Restarts only on the first report, in the middle of typing "first". That run is dropped
        // without completing, so the one completion belongs to "other".
        if (restarts++ == 0)
            typewriter.setText("other");
    });
    typeOut("first");
    EXPECT_EQ(typewriter.displayed(), u"other");
    EXPECT_EQ(completions, 1);
}

} // namespace
