/*
 * Decides whether the panel or what lies beneath it gets the mouse at a pointer position. hitTest
 * settles the edge state first, because panelArea needs it, and reports click-through only when
 * the pointer misses both the session's area and the panel's. interactiveArea unites the same two
 * areas for the window's input region, so a rule changed in either function moves both answers
 * together. No state is kept between calls.
 */
#include "shell/overlay/PanelHitTest.h"

#include "panel/theme/Geometry.h"

#include <algorithm>

namespace wenu {

using namespace panelLayout;
namespace geometry = theme::geometry;

namespace {

bool rectContains(const QRectF &rect, const QPointF &point)
{
    // With y growing upwards, QRectF's top() is the lower edge on the screen and bottom() the
    // upper one.
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() && point.y() < rect.bottom();
}

// A column at x of the given width whose top sits topPadding below the screen's top.
QRectF columnBelowTop(const PanelLayoutState &state, const PanelScreen &screen, double x, double width, double height)
{
    return QRectF(x, screen.frame.height() - state.topPadding() - height, width, height);
}

InputArea area(const QRectF &rect)
{
    return InputArea{false, {rect}};
}

} // namespace

bool InputArea::contains(const QPointF &point) const
{
    return everywhere
        || std::any_of(rects.cbegin(), rects.cend(), [&](const QRectF &rect) { return rectContains(rect, point); });
}

InputArea InputArea::united(const InputArea &other) const
{
    // Rectangles are joined without merging overlaps, which contains() tolerates because one match
    // is enough.
    return InputArea{everywhere || other.everywhere, rects + other.rects};
}

bool isAtLeftEdge(const PanelScreen &screen, const QPointF &pointer)
{
    return pointer.x() <= screen.frame.left() + leftEdgeThreshold;
}

InputArea workSessionArea(const PanelLayoutState &state, const PanelScreen &screen)
{
    if (!state.isWorkSessionActive && !state.isWorkSessionCompletionVisible)
        return {};
    const QRectF &s = screen.frame;
    // The strip below the visible frame lifts the pill: with a visible frame starting 60 above the
    // screen's bottom, a collapsed pill's area starts at 60 + 20 - 12 = 68 and is 44 + 24 = 68
    // high.
    const double dock = state.isInFullScreenSpace ? 0 : screen.visibleFrame.top() - s.top();
    const double pillHeight = state.currentPillHeight();
    const double pillWidth =
        state.isWorkSessionExpanded ? std::max(pillExpandedWidth, state.workSessionWidth) : pillCollapsedWidth;
    InputArea result;
    result.rects.append(
        QRectF(s.left() + pillLeftOffset - 12, s.top() + dock + pillBasePadding - 12, pillWidth + 24, pillHeight + 24));
    if (state.isWorkSessionExpanded && !state.isWorkSessionCompletionVisible)
        result.rects.append(QRectF(s.left() + 8, s.top() + dock + pillHeight + 24, 174, 68));
    // The card is given with y down from the panel's top, so it is flipped: top 100 and height 200
    // in a panel 1080 high with its bottom at 0 give y = 780.
    if (const std::optional<QRectF> &card = state.workSessionCompletionRect) {
        const QRectF &panel = screen.panelFrame;
        result.rects.append(QRectF(panel.left() + card->left(),
                                   panel.top() + panel.height() - card->top() - card->height(), card->width(),
                                   card->height()));
    }
    return result;
}

InputArea panelArea(const PanelLayoutState &state, const PanelScreen &screen, bool isCursorAtLeftEdge)
{
    const double columnHeight = std::max(screen.visibleFrame.height() - 20, 200.0);
    if (state.isLoginVisible)
        return area(columnBelowTop(state, screen, geometry::leadingPadding, geometry::panelWidth, columnHeight));
    // Tested after the sign-in column, so login mode leaves just the strip only while that column
    // is hidden.
    if (state.isInLoginMode || (state.panelMode == PanelMode::closed && !state.drawerVisible))
        return area(columnBelowTop(state, screen, 0, isCursorAtLeftEdge ? 26 : 10, columnHeight));
    if (state.isTooltipOverlayVisible)
        return InputArea{true, {}};
    if (state.isOnboardingVisible) {
        // Reached only with the drawer visible, since a closed panel without one has already
        // returned the strip.
        if (state.panelMode == PanelMode::closed)
            return {};
        const double height = state.contentHeight > 0 ? state.contentHeight : 600;
        return area(columnBelowTop(state, screen, geometry::leadingPadding, geometry::panelWidth, height));
    }
    const double width = geometry::panelWidth + (state.drawerVisible ? geometry::drawerWidth : 0);
    double content = state.contentHeight;
    // A height of 0 means no content height is set yet, so a guess by mode keeps the column
    // clickable.
    if (content <= 0) {
        content = state.panelMode == PanelMode::full
            ? std::max(screen.usableHeight(state.isInFullScreenSpace) - 10, 200.0)
            : 150;
    }
    // Panel and drawer share one rectangle as high as the taller of them: content 150 beside a
    // drawer of 400 gives 400 + 32 = 432.
    const double drawer = state.drawerVisible && state.drawerHeight > 0 ? state.drawerHeight : 0;
    return area(
        columnBelowTop(state, screen, geometry::leadingPadding, width, std::max(content, drawer) + heightMargin));
}

InputArea interactiveArea(const PanelLayoutState &state, const PanelScreen &screen, bool isCursorAtLeftEdge)
{
    return workSessionArea(state, screen).united(panelArea(state, screen, isCursorAtLeftEdge));
}

HitTestResult hitTest(const PanelLayoutState &state, const PanelScreen &screen, const QPointF &pointer)
{
    HitTestResult result;
    result.isCursorAtLeftEdge = isAtLeftEdge(screen, pointer);
    result.isHoveringWorkSession = workSessionArea(state, screen).contains(pointer);
    result.isClickThroughEnabled =
        !result.isHoveringWorkSession && !panelArea(state, screen, result.isCursorAtLeftEdge).contains(pointer);
    return result;
}

} // namespace wenu
