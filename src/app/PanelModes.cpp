/*
 * Converts between the panel mode enums by case name, so their numeric values need not agree; a
 * value outside the three cases becomes closed.
 */
#include "app/PanelModes.h"

namespace wenu {

namespace {

template <typename To, typename From>
To sameCase(From mode)
{
    switch (mode) {
    case From::closed: return To::closed;
    case From::mini: return To::mini;
    case From::full: return To::full;
    }
    return To::closed;
}

} // namespace

SidePanelMode sidePanelMode(PanelMode mode)
{
    return sameCase<SidePanelMode>(mode);
}
SidePanelMode sidePanelMode(panel::PanelMode mode)
{
    return sameCase<SidePanelMode>(mode);
}
PanelMode statePanelMode(SidePanelMode mode)
{
    return sameCase<PanelMode>(mode);
}

} // namespace wenu
