#pragma once

#include "panel/shell/PanelMode.h"

#include <optional>

namespace wenu::panel {

// Sizes in points of every panel screen pinned to the screen's left edge.
namespace geometry {
inline constexpr double panelWidth = 320;
inline constexpr double drawerWidth = 280;
inline constexpr double drawerOffsetX = 320;
inline constexpr double drawerOffsetY = 50;
inline constexpr double leadingPadding = 10;
inline constexpr double footerHeight = 88;
inline constexpr double miniHeight = 125;
inline constexpr double initialHeight = 50;
} // namespace geometry

// The largest panel height: the screen's visible height minus 20, at least 200;
// 600 when there is no screen.
double maxPanelHeight(std::optional<double> visibleScreenHeight);
double targetHeight(PanelMode mode, double maxPanelHeight);
double topInset(bool isInFullScreenSpace, double menuBarHeight);
double loginPeekOffset(bool isLoginPanelVisible, bool isCursorAtLeftEdge);
double panelPeekOffset(PanelMode mode, bool isWorkSessionActive, bool isCursorAtLeftEdge);
// 0 at the mini height, 1 at maxPanelHeight.
double expansionProgress(double animatedHeight, double maxPanelHeight);
bool showsEdgeTapArea(PanelMode mode, bool isCursorAtLeftEdge, bool isWorkSessionActive);

} // namespace wenu::panel
