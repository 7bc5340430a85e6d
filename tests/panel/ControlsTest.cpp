/*
 * Drives the panel's small controls directly and checks their state, colours, geometry and
 * accessible names. Tests on the ControlsTest fixture run with animations off, so changed values
 * arrive at once; the sweep test turns them on again and moves time through a
 * ManualAnimationDriver. The waveform test replaces the global Clock for as long as its widgets
 * live. Pure helpers such as barHeight, sweepOffset and the drawer outline are checked by their
 * numbers.
 */
#include "base/ManualClock.h"
#include "panel/controls/CTAButton.h"
#include "panel/controls/DrawerBorderShape.h"
#include "panel/controls/MeasuredHeightReader.h"
#include "panel/controls/SoundwaveBars.h"
#include "panel/controls/SweepingGradient.h"
#include "panel/controls/TextLabel.h"
#include "panel/controls/WaveformView.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "support/ManualAnimationDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// The switch is static and so shared by the whole test program. TearDown has to turn it on again,
// since SoundwaveBarsMotion below runs without this fixture and counts running animations.
class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { AnimatedValue::setAnimationsEnabled(false); }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }
};

// Hands the widget an enter or leave event without moving a real pointer. sendEvent returns only
// after delivery, so the event can live on the stack and the caller can check the result at once.
void sendHover(QWidget *widget, bool entering)
{
    if (entering) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
}

TEST_F(ControlsTest, ctaCaptionFollowsLoadingThenActive)
{
    // Loading is looked at before active, so the third row reads "Starting..." although both are
    // set. A state without a title of its own falls back to the plain title, as in the second and
    // last rows.
    const struct
    {
        bool loading;
        std::optional<QString> loadingTitle;
        bool active;
        std::optional<QString> activeTitle;
        const char *caption;
    } cases[] = {
        {false, "Starting...", false, "Session Active", "Start"},
        {true, std::nullopt, false, std::nullopt, "Start"},
        {true, "Starting...", true, "Session Active", "Starting..."},
        {false, "Starting...", true, "Session Active", "Session Active"},
        {false, std::nullopt, true, std::nullopt, "Start"},
    };
    // One button goes through all the cases, so a name left over from the case before would show
    // up.
    CTAButton button({});
    for (const auto &c : cases) {
        CTAButtonConfig config;
        config.title = "Start";
        config.isLoading = c.loading;
        config.loadingTitle = c.loadingTitle;
        config.isActive = c.active;
        config.activeTitle = c.activeTitle;
        EXPECT_EQ(CTAButton::captionFor(config), QString::fromUtf8(c.caption));
        // A screen reader hears what the button shows.
        button.setConfig(config);
        EXPECT_EQ(button.accessibleName(), QString::fromUtf8(c.caption));
    }
}

TEST_F(ControlsTest, ctaLooksByState)
{
    CTAButtonConfig config;
    config.title = "Plain";
    config.backgroundColor = theme::white(0.12);
    config.textColor = Qt::white;
    config.borderWidth = 1;
    CTAButton button(config);
    // Without a border colour: no outline at rest, white at 0.7 and 0.5 wider under the pointer.
    EXPECT_EQ(button.currentOutline().alpha(), 0);
    sendHover(&button, true);
    EXPECT_EQ(button.currentOutline(), theme::white(0.7));
    EXPECT_DOUBLE_EQ(button.currentOutlineWidth(), 1.5);
    // The fill goes from 0.12 at rest to about 0.18 under the pointer; the tolerance leaves room
    // for the rounding of the stored alpha.
    EXPECT_NEAR(button.currentFill().alphaF(), 0.18, 0.01);
    // The pointer has to leave first, or the exact fill checked below would be the one for
    // hovering.
    sendHover(&button, false);

    // Active without an active title: the title in green on a green tint.
    config.isActive = true;
    button.setConfig(config);
    EXPECT_EQ(button.caption(), "Plain");
    EXPECT_EQ(button.currentContentColor(), theme::systemGreen());
    EXPECT_EQ(button.currentFill(), theme::systemGreen(0.12));

    // Clickable in every state.
    config.isLoading = true;
    button.setConfig(config);
    // isActive is still set from the step before, so the click meets a button that is loading and
    // active at once.
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.resize(200, 36);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ControlsTest, ctaListeningRestartsTheSweepFromTheLeadingEdge)
{
    // Undoes the fixture's setting, because the phase has to move here. Time then passes through
    // advanceBy alone.
    AnimatedValue::setAnimationsEnabled(true);
    ManualAnimationDriver animations;
    CTAButtonConfig config;
    config.title = "Chat";
    config.isListening = true;
    CTAButton button(config);
    button.resize(200, 40);
    button.show();
    EXPECT_TRUE(button.isShowingWaveform());
    animations.advanceBy(std::chrono::milliseconds(100));
    EXPECT_GT(button.shimmerPhase(), 0);
    config.isListening = false;
    button.setConfig(config);
    // Ending the listening state puts the phase back to 0 instead of freezing it where 100 ms had
    // brought it.
    EXPECT_EQ(button.shimmerPhase(), 0);
    EXPECT_FALSE(button.isShowingWaveform());
    config.isListening = true;
    button.setConfig(config);
    // No time is advanced after listening starts again, so the phase must still be near 0.
    EXPECT_LT(button.shimmerPhase(), 0.05);
}

TEST_F(ControlsTest, waveformKeepsOneTimerAcrossShowAndHide)
{
    // The clock is declared outside the inner block, and the host with its WaveformView is
    // destroyed at the end of that block. The view's timer is therefore gone before the real clock
    // returns and before this one is destroyed.
    ManualClock clock(QDateTime(QDate(2024, 6, 3), QTime(9, 0), Qt::UTC));
    Clock::setCurrent(&clock);
    {
        QWidget host;
        auto *wave = new WaveformView(&host);
        host.show();
        EXPECT_TRUE(wave->hasLiveTimer());
        wave->hide();
        EXPECT_FALSE(wave->hasLiveTimer());
        wave->show();
        // Exactly one timer after hide and show: a second would mean that show started one while
        // the old one was still waiting.
        EXPECT_EQ(clock.pendingTimers(), 1);
        clock.advance(std::chrono::milliseconds(200));
        // 200 ms on the clock are 0.2 s of animation time; the tolerance covers floating-point
        // rounding.
        EXPECT_NEAR(wave->animationTime(), 0.2, 1e-9);
    }
    Clock::setCurrent(nullptr);
    EXPECT_DOUBLE_EQ(WaveformView::barHeight(0, 0), 4);
    // Samples three seconds in steps of 0.05 for every bar; heights must stay between 4 and 24,
    // both included.
    for (int i = 0; i < WaveformView::barCount; ++i)
        for (double t = 0; t < 3; t += 0.05) {
            EXPECT_GE(WaveformView::barHeight(t, i), 4);
            EXPECT_LE(WaveformView::barHeight(t, i), 24);
        }
}

TEST_F(ControlsTest, soundwaveBarsUseTheLastMotionFromIndexFive)
{
    SoundwaveBars none(0, theme::accent());
    // The widget keeps its 18 by 14 size even with no bars, so a layout around it does not shift.
    EXPECT_EQ(none.size(), QSize(18, 14));
    EXPECT_EQ(none.barCount(), 0);
    SoundwaveBars seven(7, theme::accent());
    // Bars from index 5 on share one motion, so a count above the number of motions is allowed.
    for (int i : {5, 6}) {
        EXPECT_EQ(SoundwaveBars::motionOf(i).restHeight, 3);
        EXPECT_EQ(SoundwaveBars::motionOf(i).animatingHeight, 8);
        EXPECT_EQ(SoundwaveBars::motionOf(i).durationMs, 400);
    }
    EXPECT_EQ(SoundwaveBars::motionOf(2).animatingHeight, 14);
    seven.show();
    // Animations are off in this fixture, so isAnimating tells that the bars are meant to bounce,
    // not that a value is running.
    EXPECT_TRUE(seven.isAnimating());
}

TEST(SoundwaveBarsMotion, barsRestWhileHiddenAndBounceAgainWhenShown)
{
    // Counts the running AnimatedValue children. Each bar has one of its own, so five bars give 5
    // when shown and 0 when hidden.
    const auto running = [](const QWidget &bars) {
        const auto values = bars.findChildren<AnimatedValue *>(Qt::FindDirectChildrenOnly);
        return std::count_if(values.begin(), values.end(), [](const AnimatedValue *v) { return v->isRunning(); });
    };
    // Hidden directly, or with the window it sits in (the panel closing).
    for (bool viaWindow : {false, true}) {
        QWidget window;
        auto *bars = new SoundwaveBars(5, theme::accent(), &window);
        window.show();
        ASSERT_EQ(running(*bars), 5);
        QWidget *hidden = viaWindow ? &window : static_cast<QWidget *>(bars);
        hidden->hide();
        EXPECT_EQ(running(*bars), 0) << "via window " << viaWindow;
        EXPECT_FALSE(bars->isAnimating());
        // Stopping is not enough: each bar must be back at its rest height and not stuck halfway.
        for (int i = 0; i < bars->barCount(); ++i)
            EXPECT_EQ(bars->barHeight(i), SoundwaveBars::motionOf(i).restHeight) << i;
        hidden->show();
        EXPECT_EQ(running(*bars), 5) << "via window " << viaWindow;
    }
}

TEST_F(ControlsTest, textLabelIsHeardExactlyAsItReads)
{
    // A name from the user's devices is shown and heard as typed, markup and all.
    const QString texts[] = {QStringLiteral("Session Details"), QStringLiteral("R&D review"),
                             QStringLiteral("<b>Plan</b> & ship"), QString()};
    TextLabel label(QStringLiteral("Loading..."), theme::text::caption, theme::white(0.5));
    EXPECT_EQ(label.font(), theme::font(11));
    EXPECT_EQ(label.color(), theme::white(0.5));
    for (const QString &text : texts) {
        label.setText(text);
        EXPECT_EQ(label.text(), text);
        // With Qt's automatic format, the text with the <b> tags would be taken for rich text and
        // lose them on screen.
        EXPECT_EQ(label.textFormat(), Qt::PlainText) << "names come from the user's devices";
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(&label);
        // Asserted, since the next lines dereference it.
        ASSERT_NE(heard, nullptr);
        EXPECT_EQ(heard->role(), QAccessible::StaticText);
        EXPECT_EQ(heard->text(QAccessible::Name), text);
    }
    label.setColor(theme::warningRed());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), theme::warningRed());
}

// A width of 100 gives a band of 60. It covers -60 to 0 at phase 0 and 160 to 220 at phase 1, both
// outside 0 to 100, so a jump from the end to the start cannot be seen.
TEST_F(ControlsTest, sweepBandIsOutOfSightAtBothEnds)
{
    EXPECT_DOUBLE_EQ(sweepOffset(100, 0), -60); // trailing edge on the leading edge
    EXPECT_DOUBLE_EQ(sweepOffset(100, 1), 160); // one band width past the trailing edge
}

// The result holds the control points of curves as well as their ends, so finding a point here
// says nothing about its place in the drawing order.
std::vector<QPointF> outlinePoints(const QPainterPath &path)
{
    std::vector<QPointF> points;
    // Arc ends are the last data point of their curves, so every element counts.
    for (int i = 0; i < path.elementCount(); ++i)
        points.push_back(path.elementAt(i));
    return points;
}

// Compares with a tolerance of 0.01 on each axis, because arc ends are computed and seldom land on
// exact values.
bool hasPoint(const std::vector<QPointF> &points, QPointF p)
{
    return std::any_of(points.begin(), points.end(),
                       [p](QPointF q) { return qAbs(q.x() - p.x()) < 0.01 && qAbs(q.y() - p.y()) < 0.01; });
}

TEST_F(ControlsTest, drawerOutlineIsOpenOnTheLeadingEdge)
{
    // With radius 22 the right-hand corners begin at 258 (280 - 22) across and end at 22 and 278
    // (300 - 22) down. The left-hand corners stay square.
    const QPainterPath path = DrawerBorderShape{22}.path(QRectF(0, 0, 280, 300));
    const auto points = outlinePoints(path);
    for (QPointF p :
         {QPointF(0, 0), QPointF(258, 0), QPointF(280, 22), QPointF(280, 278), QPointF(258, 300), QPointF(0, 300)})
        EXPECT_TRUE(hasPoint(points, p)) << p.x() << "," << p.y();
    EXPECT_EQ(path.elementAt(0).x, 0);
    EXPECT_EQ(path.elementAt(0).y, 0);
    EXPECT_EQ(path.currentPosition(), QPointF(0, 300)); // not closed back to (0, 0)
    EXPECT_FALSE(path.boundingRect().isEmpty());

    // Radius 0 must still give the plain corners and leave the same side open.
    const QPainterPath square = DrawerBorderShape{0}.path(QRectF(0, 0, 280, 300));
    const auto corners = outlinePoints(square);
    for (QPointF p : {QPointF(280, 0), QPointF(280, 300), QPointF(0, 300)})
        EXPECT_TRUE(hasPoint(corners, p));
    EXPECT_EQ(square.currentPosition(), QPointF(0, 300));
}

TEST_F(ControlsTest, heightReaderReportsOnlyItsOwnContentUnchanged)
{
    // Both readers use the same key on purpose: each may report only the widget it was given.
    QWidget first, second;
    MeasuredHeightReader firstReader(HeightKey::drawer, &first);
    MeasuredHeightReader secondReader(HeightKey::drawer, &second);
    QList<qreal> firstHeights, secondHeights;
    QObject::connect(&firstReader, &MeasuredHeightReader::heightChanged, [&](qreal h) { firstHeights << h; });
    QObject::connect(&secondReader, &MeasuredHeightReader::heightChanged, [&](qreal h) { secondHeights << h; });
    first.resize(280, 200);
    first.show();
    first.resize(280, 240);
    second.resize(280, 90);
    second.show();
    // Resizing and then showing gives 200 once, not twice; the later resize adds 240.
    EXPECT_EQ(firstHeights, (QList<qreal>{200, 240}));
    EXPECT_EQ(secondHeights, (QList<qreal>{90}));
}

} // namespace
