#pragma once

#include "model/PanelMode.h"

#include <optional>

namespace wenu::panel {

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
