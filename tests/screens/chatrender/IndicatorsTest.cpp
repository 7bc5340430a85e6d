// The Confirm button's states and the two moving indicators.

#include "screens/chatrender/ConfirmButton.h"
#include "screens/chatrender/ListeningOverlay.h"
#include "screens/chatrender/LoadingDotsView.h"

#include "base/ManualClock.h"
#include "panel/theme/Animation.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <functional>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Delivers the enter event straight to the widget and returns once it is handled, so the tests
// depend neither on the real cursor nor on the event loop.
void pointerEnters(QWidget *widget)
{
    QEnterEvent event(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(widget, &event);
}

TEST(ConfirmButton, ConfirmedWinsOverDisabled)
{
    EXPECT_EQ(confirmButtonState(true, true), ConfirmButtonState::confirmed);
    EXPECT_EQ(confirmButtonState(true, false), ConfirmButtonState::confirmed);
    EXPECT_EQ(confirmButtonState(false, true), ConfirmButtonState::disabled);
    EXPECT_EQ(confirmButtonState(false, false), ConfirmButtonState::active);
}

TEST(ConfirmButton, OnlyAnActiveButtonTakesThePointerAndPresses)
{
    // This switch is shared by the whole process. The checks below are EXPECTs, which carry on
    // after a failure, so the line that switches animations back on for later tests is still
    // reached.
    AnimatedValue::setAnimationsEnabled(false);
    const std::pair<ConfirmButtonState, bool> cases[] = {
        {ConfirmButtonState::active, true},
        {ConfirmButtonState::disabled, false},
        {ConfirmButtonState::confirmed, false},
    };
    for (const auto &[state, active] : cases) {
        ConfirmButton button;
        button.resize(200, 32);
        button.setState(state);
        button.show();
        // The spy is connected after setState, so what it counts comes from the pointer and the
        // click alone.
        QSignalSpy confirmed(&button, &ConfirmButton::confirmed);
        pointerEnters(&button);
        EXPECT_EQ(button.isHovering(), active) << int(state);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(confirmed.size(), active ? 1 : 0) << int(state);
        // A disabled button keeps the name "Confirm"; only the confirmed state changes what
        // assistive tools read out.
        EXPECT_EQ(button.accessibleName(), state == ConfirmButtonState::confirmed ? "Confirmed" : "Confirm");
    }
    AnimatedValue::setAnimationsEnabled(true);
}

TEST(ConfirmButton, ABecomingConfirmedButtonKeepsItsLastHover)
{
    AnimatedValue::setAnimationsEnabled(false);
    ConfirmButton button;
    button.show();
    // The hover has to come first: a button that is already confirmed does not take the pointer,
    // as the test above shows. Once confirmed, it ignores the leave event too, so the hover stays.
    pointerEnters(&button);
    button.setState(ConfirmButtonState::confirmed);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_TRUE(button.isHovering());
    AnimatedValue::setAnimationsEnabled(true);
}

TEST(LoadingDots, EachDotStartsItsPulseBehindTheOneBefore)
{
    ManualClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0), QTimeZone::utc()));
    // The clock is swapped before the view exists, so that its delays run on manual time. The
    // inner scope destroys the view before the clock is taken away again.
    Clock::setCurrent(&clock);
    {
        LoadingDotsView dots;
        EXPECT_FALSE(dots.isAnimating());
        dots.show();
        EXPECT_TRUE(dots.isAnimating());
        const auto runningDots = [&] {
            int running = 0;
            for (QObject *child : dots.children()) {
                if (auto *value = qobject_cast<AnimatedValue *>(child); value && value->isRunning())
                    ++running;
            }
            return running;
        };
        EXPECT_EQ(clock.pendingTimers(), 2) << "the later two wait for their delays";
        // One waiting dot is due by 150 ms and the other by 300 ms, so the pending timers go from
        // 2 to 1 to 0, and then all three pulses run.
        clock.advance(std::chrono::milliseconds(150));
        EXPECT_EQ(clock.pendingTimers(), 1);
        clock.advance(std::chrono::milliseconds(150));
        EXPECT_EQ(clock.pendingTimers(), 0);
        EXPECT_EQ(runningDots(), 3);
    }
    Clock::setCurrent(nullptr);
}

// Counts the animations owned directly by the widget; those of nested child widgets are left out.
int runningValues(const QWidget &widget)
{
    int running = 0;
    for (const AnimatedValue *value : widget.findChildren<AnimatedValue *>(Qt::FindDirectChildrenOnly))
        running += value->isRunning() ? 1 : 0;
    return running;
}

TEST(Indicators, RestWhileHiddenAndPulseAgainWhenShown)
{
    // Hidden directly, or with the window they sit in (the panel closing).
    struct Case
    {
        const char *name;
        std::function<QWidget *(QWidget *parent)> make;
        // How many animations run while the indicator is shown: one for each of the three dots,
        // one for the overlay.
        int values;
    };
    const Case cases[] = {
        {"dots", [](QWidget *parent) { return new LoadingDotsView(LoadingDotsView::chatLook(), parent); }, 3},
        {"overlay", [](QWidget *parent) { return new ListeningOverlay(parent); }, 1},
    };
    for (const Case &c : cases) {
        for (bool viaWindow : {false, true}) {
            QWidget window;
            // The window owns the indicator and deletes it at the end of the pass, so each way of
            // hiding starts with a fresh one.
            QWidget *indicator = c.make(&window);
            window.show();
            // Without this check, an indicator that had not started at all would pass the test for
            // 0 after hiding.
            ASSERT_EQ(runningValues(*indicator), c.values) << c.name;
            // Hiding the window also hides the child on screen without an explicit hide() on it,
            // so the indicator must react to its real visibility and not just to calls made on
            // itself.
            QWidget *hidden = viaWindow ? &window : indicator;
            hidden->hide();
            EXPECT_EQ(runningValues(*indicator), 0) << c.name << " via window " << viaWindow;
            hidden->show();
            EXPECT_EQ(runningValues(*indicator), c.values) << c.name << " via window " << viaWindow;
        }
    }
}

TEST(Indicators, WithoutAnimationsTheyRestInTheLookTheyPulseTo)
{
    // Switched off before anything is shown, so no pulse gets started: the values stand at their
    // end, 1.0, instead of at some point on the way.
    AnimatedValue::setAnimationsEnabled(false);
    LoadingDotsView dots;
    dots.show();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dots.dotProgress(i), 1.0);
    ListeningOverlay overlay;
    overlay.show();
    EXPECT_EQ(overlay.pulse(), 1.0);
    // The overlay lies above other content, and this attribute lets clicks through to what is
    // underneath.
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    AnimatedValue::setAnimationsEnabled(true);
}

} // namespace
