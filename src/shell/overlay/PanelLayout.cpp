#include "shell/overlay/PanelLayout.h"

namespace wenu {

double PanelLayoutState::topPadding() const
{
    return isInFullScreenSpace ? 10 : menuBarHeight + 10;
}

double PanelLayoutState::currentPillHeight() const
{
    return isWorkSessionQueueExpanded && workSessionQueueHeight > 0 ? workSessionQueueHeight
                                                                    : panelLayout::pillCollapsedHeight;
}

double PanelScreen::usableHeight(bool isInFullScreenSpace) const
{
    return isInFullScreenSpace ? frame.height() : visibleFrame.height();
}

} // namespace wenu
