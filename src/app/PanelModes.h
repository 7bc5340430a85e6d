#pragma once

#include "panel/shell/PanelMode.h"
#include "shell/startup/SidePanelMode.h"
#include "state/navigation/PanelMode.h"

namespace wenu {

// The panel mode has one spelling per layer: the state's, the shell's and the
// panel content's. All three hold the same three cases.
SidePanelMode sidePanelMode(PanelMode mode);
SidePanelMode sidePanelMode(panel::PanelMode mode);
PanelMode statePanelMode(SidePanelMode mode);

} // namespace wenu
