/*
 * Splits the footer's width by state, testing a starting session before an open chat.
 */
#include "panel/controls/FooterWidths.h"

namespace wenu {

FooterWidths footerWidths(qreal width, bool isStarting, bool isChatActive)
{
    const qreal w = qMax<qreal>(width, 0);
    if (isStarting)
        return {0, w, false};
    if (isChatActive)
        return {w, 0, false};
    // A width of 208 gives 100 each; 6 gives 0.
    const qreal half = qMax<qreal>((w - 8) / 2, 0);
    return {half, half, true};
}

} // namespace wenu
