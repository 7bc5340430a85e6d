#pragma once

namespace wenu {

// How far the side panel is open; the shell's view of the application state's panel mode.
enum class SidePanelMode { closed, mini, full };

} // namespace wenu
