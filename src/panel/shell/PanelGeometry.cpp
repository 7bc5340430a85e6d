/*
 * Computes the panel's heights, offsets and visibility conditions from plain values, without
 * keeping state. A closed panel has the mini height as its target and is moved out by a negative
 * offset instead. expansionProgress maps the animated height to a value from 0 to 1.
 */
#include "panel/shell/PanelGeometry.h"

#include "panel/theme/Geometry.h"

#include <algorithm>

namespace wenu::panel {

double maxPanelHeight(std::optional<double> visibleScreenHeight)
{
    if (!visibleScreenHeight)
        return 600;
    // A screen height of 900 gives 880; one of 150 gives the minimum of 200.
    return std::max(*visibleScreenHeight - 20, 200.0);
}

double targetHeight(PanelMode mode, double maxPanelHeight)
{
    return mode == PanelMode::full ? maxPanelHeight : theme::geometry::miniPanelHeight;
}

double topInset(bool isInFullScreenSpace, double menuBarHeight)
{
    return isInFullScreenSpace ? 10 : menuBarHeight + 10;
}

double loginPeekOffset(bool isLoginPanelVisible, bool isCursorAtLeftEdge)
{
    if (isLoginPanelVisible)
        return 0;
    return isCursorAtLeftEdge ? -306 : -322;
}

double panelPeekOffset(PanelMode mode, bool isWorkSessionActive, bool isCursorAtLeftEdge)
{
    if (mode != PanelMode::closed)
        return 0;
    // An active work session wins over the cursor, so the closed panel does not peek out at the
    // edge.
    if (isWorkSessionActive)
        return -330;
    return isCursorAtLeftEdge ? -306 : -322;
}

double expansionProgress(double animatedHeight, double maxPanelHeight)
{
    // The span is at least 1, which avoids a division by zero when both heights are equal.
    const double span = std::max(maxPanelHeight - theme::geometry::miniPanelHeight, 1.0);
    return std::clamp((animatedHeight - theme::geometry::miniPanelHeight) / span, 0.0, 1.0);
}

bool showsEdgeTapArea(PanelMode mode, bool isCursorAtLeftEdge, bool isWorkSessionActive)
{
    return mode == PanelMode::closed && isCursorAtLeftEdge && !isWorkSessionActive;
}

} // namespace wenu::panel
