/*
 * Derives padding and heights for the hit test from the stored layout state.
 */
#include "shell/overlay/PanelLayout.h"

#include <algorithm>

namespace wenu {

double PanelLayoutState::topPadding() const
{
    return isInFullScreenSpace ? 10 : menuBarHeight + 10;
}

double PanelLayoutState::currentPillHeight() const
{
    // An expanded queue without a height falls back to the pill's own, at least 44.
    if (isWorkSessionQueueExpanded && workSessionQueueHeight > 0)
        return workSessionQueueHeight;
    return std::max(panelLayout::pillCollapsedHeight, workSessionHeight);
}

double PanelScreen::usableHeight(bool isInFullScreenSpace) const
{
    return isInFullScreenSpace ? frame.height() : visibleFrame.height();
}

} // namespace wenu
