#pragma once

namespace wenu::panel {

// The panel's size; mirrors the application state's mode so that the shell
// depends on the state only through its adapter.
enum class PanelMode { closed, mini, full };

} // namespace wenu::panel
