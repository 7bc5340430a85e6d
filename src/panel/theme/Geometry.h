#pragma once

// Sizes in points of the panel pinned to the screen's left edge: the one table
// that the panel's frame, its screens and the window's hit area read. Plain
// numbers, no Qt, so the desktop shell's hit test can share it.
namespace wenu::theme::geometry {

constexpr int panelWidth = 320;
constexpr int drawerWidth = 280;
// A drawer's top-left corner, from the panel's.
constexpr int drawerOffsetX = panelWidth;
constexpr int drawerOffsetY = 50;
// From the screen's left edge to the panel.
constexpr int leadingPadding = 10;
// Reserved at the bottom of the panel column for the footer.
constexpr int footerHeight = 88;
// The footer's bar of buttons inside that room.
constexpr int footerBarHeight = 36;
// A mini or closed panel.
constexpr int miniPanelHeight = 125;
// The panel's height before its first layout.
constexpr int initialHeight = 50;

} // namespace wenu::theme::geometry
