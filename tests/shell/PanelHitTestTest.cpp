/*
 * Checks which parts of the panel's screen take the mouse and what a given pointer position means,
 * by geometry alone, with no window shown. Both tests are tables: a row alters a fresh base state,
 * and a loop passes that state and the fixed screen to interactiveArea or hitTest and compares the
 * result. Rectangles and pointers measure y upwards from the bottom of the screen, so the dock
 * lifts the areas that stand on it. A row that fails is reported by its name and the rows after it
 * still run.
 */
#include "shell/overlay/PanelHitTest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace wenu;

namespace {

// A 1440 × 900 screen with a 24-point menu bar and a 70-point dock: T = 34.
const PanelScreen screen{QRectF(0, 0, 1440, 900), QRectF(0, 70, 1440, 806), QRectF(0, 0, 1440, 900)};

PanelLayoutState baseState()
{
    PanelLayoutState state;
    // T is this height plus 10. The screen's rectangles alone do not supply it, so a row that
    // starts from an empty state would expect other numbers.
    state.menuBarHeight = 24;
    return state;
}

struct AreaCase
{
    const char *name;
    std::function<void(PanelLayoutState &)> setup;
    bool cursorAtLeftEdge;
    InputArea expected;
};

// For areas limited to rectangles. The tooltip row builds its InputArea directly because it needs
// the everywhere flag.
InputArea rects(std::initializer_list<QRectF> list)
{
    return InputArea{false, QList<QRectF>(list)};
}

void printTo(const InputArea &area, std::ostream *out)
{
    if (area.everywhere)
        *out << "everywhere ";
    for (const QRectF &r : area.rects)
        *out << '(' << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ") ";
}

} // namespace

namespace wenu {
// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// InputArea. Without it a failed comparison would not show readable coordinates.
void PrintTo(const InputArea &area, std::ostream *out)
{
    printTo(area, out);
}
} // namespace wenu

TEST(PanelHitTest, InteractiveAreasFollowTheFirstRuleThatApplies)
{
    using M = PanelMode;
    // The strip starts at 70 + 10 = 80 and ends at 80 + 786 = 866, which is 900 - T. Panel areas
    // hang from that same 866, so their height decides y: mini gives 866 - 182 = 684, full gives
    // 866 - 828 = 38.
    const AreaCase cases[] = {
        {"closed: edge strip", [](PanelLayoutState &) {}, false, rects({QRectF(0, 80, 10, 786)})},
        {"closed, pointer at the edge: wider strip", [](PanelLayoutState &) {}, true, rects({QRectF(0, 80, 26, 786)})},
        {"full without a measured height", [](PanelLayoutState &s) { s.panelMode = M::full; }, false,
         rects({QRectF(10, 38, 320, 828)})},
        {"mini without a measured height", [](PanelLayoutState &s) { s.panelMode = M::mini; }, false,
         rects({QRectF(10, 684, 320, 182)})},
        {"drawer taller than the content",
         [](PanelLayoutState &s) {
             s.panelMode = M::full;
             s.drawerVisible = true;
             // The taller of drawer and content counts: 500 + 32 = 532, so y is 866 - 532 = 334.
             // The open drawer also widens the area from 320 to 600.
             s.drawerHeight = 500;
             s.contentHeight = 300;
         },
         false, rects({QRectF(10, 334, 600, 532)})},
        {"sign-in, whatever the mode",
         [](PanelLayoutState &s) {
             // Sign-in outranks the two settings below: the area keeps the strip's vertical extent
             // and stays 320 wide despite the open drawer.
             s.isLoginVisible = true;
             s.panelMode = M::full;
             s.drawerVisible = true;
         },
         false, rects({QRectF(10, 80, 320, 786)})},
        {"signed out, sign-in hidden: edge strip",
         [](PanelLayoutState &s) {
             // An open mode does not bring the panel's area back while signed out; only the strip
             // is left.
             s.isInLoginMode = true;
             s.panelMode = M::full;
         },
         false, rects({QRectF(0, 80, 10, 786)})},
        {"tooltip card over an open panel",
         [](PanelLayoutState &s) {
             s.panelMode = M::mini;
             s.isTooltipOverlayVisible = true;
         },
         false, InputArea{true, {}}},
        {"onboarding, panel closed, drawer open: nowhere",
         [](PanelLayoutState &s) {
             s.isOnboardingVisible = true;
             // The drawer is what removes the strip here; the next row, without it, gets the strip
             // back.
             s.drawerVisible = true;
         },
         false, InputArea{}},
        {"onboarding, panel closed, no drawer: edge strip", [](PanelLayoutState &s) { s.isOnboardingVisible = true; },
         false, rects({QRectF(0, 80, 10, 786)})},
        {"onboarding in an open panel",
         [](PanelLayoutState &s) {
             // Onboarding has a fixed height of 600 in an open panel, hence y = 866 - 600 = 266.
             s.isOnboardingVisible = true;
             s.panelMode = M::full;
         },
         false, rects({QRectF(10, 266, 320, 600)})},
        {"collapsed pill beside the edge strip", [](PanelLayoutState &s) { s.isWorkSessionActive = true; }, false,
         rects({QRectF(8, 78, 68, 68), QRectF(0, 80, 10, 786)})},
        {"expanded pill with its queue button",
         [](PanelLayoutState &s) {
             s.isWorkSessionActive = true;
             // The button's area overlaps the top of the pill's by 8: 78 + 68 - 8 = 138.
             s.isWorkSessionExpanded = true;
         },
         false, rects({QRectF(8, 78, 544, 68), QRectF(8, 138, 174, 68), QRectF(0, 80, 10, 786)})},
        {"expanded pill with its queue open",
         [](PanelLayoutState &s) {
             s.isWorkSessionActive = true;
             s.isWorkSessionExpanded = true;
             s.isWorkSessionQueueExpanded = true;
             // The pill's area is the queue height plus 24, and the button moves up with it: 78 +
             // 224 - 8 = 294.
             s.workSessionQueueHeight = 200;
         },
         false, rects({QRectF(8, 78, 544, 224), QRectF(8, 294, 174, 68), QRectF(0, 80, 10, 786)})},
        {"a pill grown by a long milestone, its stop control above it",
         [](PanelLayoutState &s) {
             s.isWorkSessionActive = true;
             s.isWorkSessionExpanded = true;
             // A measured height gets the same 24 added, so the button lands at 78 + 204 - 8 =
             // 274.
             s.workSessionHeight = 180;
         },
         false, rects({QRectF(8, 78, 544, 204), QRectF(8, 274, 174, 68), QRectF(0, 80, 10, 786)})},
        {"completion card, no queue button",
         [](PanelLayoutState &s) {
             s.isWorkSessionCompletionVisible = true;
             s.isWorkSessionExpanded = true;
             // This rectangle is given with y downwards and has to be flipped: 900 - 600 - 200 =
             // 100.
             s.workSessionCompletionRect = QRectF(20, 600, 300, 200);
         },
         false, rects({QRectF(8, 78, 544, 68), QRectF(20, 100, 300, 200), QRectF(0, 80, 10, 786)})},
        {"full screen: no dock, T = 10",
         [](PanelLayoutState &s) {
             // The state still carries a menu bar height of 24, but full screen ignores it. The
             // panel's top is 900 - 10 = 890, and its height gains the 70 + 24 points of dock and
             // menu bar: 828 + 94 = 922.
             s.isInFullScreenSpace = true;
             s.isWorkSessionActive = true;
             s.panelMode = M::full;
         },
         false, rects({QRectF(8, 8, 68, 68), QRectF(10, -32, 320, 922)})},
    };
    for (const AreaCase &c : cases) {
        // Built anew for each row, so no setting leaks into the next one.
        PanelLayoutState state = baseState();
        c.setup(state);
        EXPECT_EQ(interactiveArea(state, screen, c.cursorAtLeftEdge), c.expected) << c.name;
    }
}

TEST(PanelHitTest, DecidesClickThroughEdgeAndPillHoverForThePointer)
{
    // Unlike the first table, no edge flag is passed in: hitTest derives it from the pointer, up
    // to and including x = 3. Being at the edge does not by itself stop click-through, as the
    // pointer at x = -200 shows.
    struct PointerCase
    {
        const char *name;
        std::function<void(PanelLayoutState &)> setup;
        QPointF pointer;
        HitTestResult expected; // edge, hovering pill, click-through
    };
    const PointerCase cases[] = {
        {"at x = 3 counts as the edge", [](PanelLayoutState &) {}, QPointF(3, 400), {true, false, false}},
        {"at x = 3.5 is not at the edge, but on the strip",
         [](PanelLayoutState &) {},
         QPointF(3.5, 400),
         {false, false, false}},
        {"a screen to the left counts as the edge", [](PanelLayoutState &) {}, QPointF(-200, 400), {true, false, true}},
        {"strip widened by the edge", [](PanelLayoutState &) {}, QPointF(2, 400), {true, false, false}},
        {"beside the strip", [](PanelLayoutState &) {}, QPointF(30, 400), {false, false, true}},
        {"inside the full panel",
         [](PanelLayoutState &s) { s.panelMode = PanelMode::full; },
         QPointF(100, 500),
         {false, false, false}},
        {"right of the full panel",
         [](PanelLayoutState &s) { s.panelMode = PanelMode::full; },
         QPointF(400, 500),
         {false, false, true}},
        {"right edge of an area is outside",
         [](PanelLayoutState &s) { s.panelMode = PanelMode::full; },
         QPointF(330, 500),
         {false, false, true}},
        {"over the pill",
         [](PanelLayoutState &s) { s.isWorkSessionActive = true; },
         QPointF(50, 100),
         {false, true, false}},
        {"right of a usual open pill",
         [](PanelLayoutState &s) {
             s.isWorkSessionActive = true;
             // The usual open pill ends at 8 + 544 = 552, so x = 600 misses it.
             s.isWorkSessionExpanded = true;
         },
         QPointF(600, 100),
         {false, false, true}},
        {"over the right part of a pill wider than usual",
         [](PanelLayoutState &s) {
             s.isWorkSessionActive = true;
             s.isWorkSessionExpanded = true;
             // A measured width replaces the usual one; even without padding, 8 + 700 = 708 lies
             // beyond the pointer.
             s.workSessionWidth = 700;
         },
         QPointF(600, 100),
         {false, true, false}},
        {"a closed pill ignores the width of the open one",
         [](PanelLayoutState &s) {
             s.isWorkSessionActive = true;
             // Without the expanded flag the area stays 68 wide and ends at x = 76, whatever width
             // was measured.
             s.workSessionWidth = 700;
         },
         QPointF(600, 100),
         {false, false, true}},
        {"outside the pill, closed panel: the strip decides",
         [](PanelLayoutState &s) { s.isWorkSessionActive = true; },
         QPointF(200, 100),
         {false, false, true}},
        {"tooltip card: everywhere",
         [](PanelLayoutState &s) {
             s.panelMode = PanelMode::mini;
             // The pointer is far from the mini panel, yet clicks are kept because the whole
             // screen takes the mouse. That does not count as hovering over the pill.
             s.isTooltipOverlayVisible = true;
         },
         QPointF(1200, 50),
         {false, false, false}},
    };
    for (const PointerCase &c : cases) {
        PanelLayoutState state = baseState();
        c.setup(state);
        EXPECT_EQ(hitTest(state, screen, c.pointer), c.expected) << c.name;
    }
}
