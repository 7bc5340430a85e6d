/*
 * Pins panel layout arithmetic and drawer presentation to exact numbers. The geometry cases call
 * free functions with plain values, so they need no window or event loop and share no state. The
 * drawer case walks allDrawerSlots and sorts the slots by the fade they carry beside a common
 * slide.
 */
#include "panel/shell/PanelGeometry.h"
#include "panel/ports/DrawerSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wenu;
using namespace wenu::panel;

TEST(PanelGeometry, MaxPanelHeightKeepsAFloorAndAFallback)
{
    // With no screen height the result is the fallback of 600. Otherwise 20 is taken off, so 1060
    // gives 1040, while 215 would give 195 and is raised to the floor of 200.
    EXPECT_EQ(maxPanelHeight(std::nullopt), 600);
    EXPECT_EQ(maxPanelHeight(215), 200);
    EXPECT_EQ(maxPanelHeight(1060), 1040);
    EXPECT_EQ(targetHeight(PanelMode::full, 880), 880);
    EXPECT_EQ(targetHeight(PanelMode::mini, 880), 125);
    EXPECT_EQ(targetHeight(PanelMode::closed, 880), 125);
}

TEST(PanelGeometry, TopInsetIgnoresTheMenuBarInAFullScreenSpace)
{
    // The gap is 10, and the menu bar height is added only outside a full-screen space: 25 + 10 =
    // 35.
    EXPECT_EQ(topInset(true, 25), 10);
    EXPECT_EQ(topInset(false, 25), 35);
}

TEST(PanelGeometry, PeekOffsets)
{
    struct Case
    {
        PanelMode mode;
        bool session;
        bool atEdge;
        double offset;
    };
    // A closed panel with a session sits at -330 whatever atEdge says. Without one, atEdge
    // decides: -306 at the edge, and 16 further out, -322, away from it.
    const Case cases[] = {
        {PanelMode::mini, true, true, 0},       {PanelMode::full, false, false, 0},
        {PanelMode::closed, true, true, -330},  {PanelMode::closed, true, false, -330},
        {PanelMode::closed, false, true, -306}, {PanelMode::closed, false, false, -322},
    };
    for (const Case &c : cases)
        EXPECT_EQ(panelPeekOffset(c.mode, c.session, c.atEdge), c.offset)
            << int(c.mode) << " session " << c.session << " edge " << c.atEdge;

    EXPECT_EQ(loginPeekOffset(true, true), 0);
    EXPECT_EQ(loginPeekOffset(false, true), -306);
    EXPECT_EQ(loginPeekOffset(false, false), -322);
}

TEST(PanelGeometry, ExpansionProgressRunsFromMiniToMax)
{
    // Progress is measured from the mini height of 125: (362.5 - 125) / (600 - 125) = 237.5 / 475
    // = 0.5. Heights outside that range clamp to 0 or 1.
    EXPECT_DOUBLE_EQ(expansionProgress(362.5, 600), 0.5);
    EXPECT_EQ(expansionProgress(125, 600), 0);
    EXPECT_EQ(expansionProgress(50, 600), 0);
    EXPECT_EQ(expansionProgress(600, 600), 1);
    EXPECT_EQ(expansionProgress(700, 600), 1);
    EXPECT_EQ(expansionProgress(200, 200), 1);
    // A max at the mini height must not divide by zero.
    EXPECT_EQ(expansionProgress(125, 125), 0);
}

TEST(PanelGeometry, EdgeTapAreaOnlyForAClosedPanelAtTheEdgeWithoutSession)
{
    EXPECT_TRUE(showsEdgeTapArea(PanelMode::closed, true, false));
    EXPECT_FALSE(showsEdgeTapArea(PanelMode::closed, true, true));
    EXPECT_FALSE(showsEdgeTapArea(PanelMode::closed, false, false));
    EXPECT_FALSE(showsEdgeTapArea(PanelMode::mini, true, false));
}

TEST(DrawerSlots, PresentationOfTheTwelveDrawers)
{
    for (DrawerSlot slot : allDrawerSlots) {
        const DrawerPresentation shown = presentation(slot);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(shown.slide, (theme::Motion{theme::Curve::spring, std::chrono::milliseconds(350)}))
            << drawerName(slot).toStdString();
        switch (slot) {
        case DrawerSlot::taskEditor: EXPECT_EQ(shown.fade, shown.slide); break;
        case DrawerSlot::noteAdd:
        case DrawerSlot::insights:
            EXPECT_EQ(shown.fade, (theme::Motion{theme::Curve::easeInOut, std::chrono::milliseconds(350)}));
            break;
        // A slot not named above must have no fade at all, so a new slot that fades needs its own
        // case here.
        default: EXPECT_FALSE(shown.fade) << drawerName(slot).toStdString();
        }
    }
    EXPECT_EQ(presentation(DrawerSlot::projectEdit).heightKey, DrawerHeightKey::project);
    EXPECT_EQ(presentation(DrawerSlot::noteView).heightKey, DrawerHeightKey::note);
    EXPECT_EQ(presentation(DrawerSlot::habitAdd).heightKey, DrawerHeightKey::habit);
}
