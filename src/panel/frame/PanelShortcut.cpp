#include "panel/frame/PanelShortcut.h"

#include <QKeyEvent>

namespace wenu::panel {

bool matchesPanelShortcut(Qt::KeyboardModifiers modifiers, const QString &text)
{
    return modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::ShiftModifier)
        && text.toLower() == QLatin1String("e");
}

bool matchesPanelShortcut(const QKeyEvent &event)
{
    // With Ctrl held the event's text is a control character; the key names the
    // character itself (Qt's codes below Key_Escape are Unicode).
    const int key = event.key();
    if (event.type() != QEvent::KeyPress || key <= 0 || key >= Qt::Key_Escape)
        return false;
    const char32_t character = char32_t(key);
    return matchesPanelShortcut(event.modifiers(), QString::fromUcs4(&character, 1));
}

} // namespace wenu::panel
