/*
 * Tests a key press by its modifiers and typed text, not by a key code.
 */
#include "shell/input/PanelShortcut.h"

namespace wenu {

bool matchesPanelShortcut(Qt::KeyboardModifiers modifiers, const QString &text)
{
    return modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::ShiftModifier)
        && text.toLower() == QLatin1String("e");
}

} // namespace wenu
