#pragma once

#include "model/PanelMode.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace wenu {

// Sizes of the panel's interactive regions, in points, beside the panel's own
// sizes (panel/theme/Geometry.h).
namespace panelLayout {
inline constexpr double leftEdgeThreshold = 3;
inline constexpr double pillExpandedWidth = 520;
inline constexpr double pillCollapsedWidth = 44;
inline constexpr double pillExpandedHeight = 44;
inline constexpr double pillCollapsedHeight = 44;
inline constexpr double pillLeftOffset = 20;
inline constexpr double pillBasePadding = 20;
inline constexpr double heightMargin = 32;
} // namespace panelLayout

// What the panel shows, as far as the hit test cares.
struct PanelLayoutState
{
    PanelMode panelMode = PanelMode::closed;
    bool drawerVisible = false;
    double contentHeight = 0;
    double drawerHeight = 0;
    bool isInFullScreenSpace = false;
    double menuBarHeight = 0;
    bool isLoginVisible = false;
    bool isInLoginMode = false;
    bool isOnboardingVisible = false;
    bool isTooltipOverlayVisible = false;
    bool isWorkSessionActive = false;
    bool isWorkSessionCompletionVisible = false;
    bool isWorkSessionExpanded = false;
    bool isWorkSessionQueueExpanded = false;
    double workSessionQueueHeight = 0;
    double workSessionWidth = 0;
    // The open pill's height without its queue, when a banner makes it taller than 44.
    double workSessionHeight = 0;
    // In the panel's own coordinates: origin top-left, y down.
    std::optional<QRectF> workSessionCompletionRect;

    double topPadding() const;
    double currentPillHeight() const;

    bool operator==(const PanelLayoutState &) const = default;
};

// The panel's screen in global coordinates with the origin at the primary
// screen's bottom-left corner and y growing upwards.
struct PanelScreen
{
    QRectF frame;
    QRectF visibleFrame;
    QRectF panelFrame;

    // The usable height the panel column may fill.
    double usableHeight(bool isInFullScreenSpace) const;

    bool operator==(const PanelScreen &) const = default;
};

} // namespace wenu
