#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

namespace wenu::panel {

// Ctrl+Shift+E: both modifiers must be held, others may be; the key's text,
// lower-cased, must be exactly "e".
bool matchesPanelShortcut(Qt::KeyboardModifiers modifiers, const QString &text);
// A key press, by the character its key gives without Ctrl (Shift kept).
bool matchesPanelShortcut(const QKeyEvent &event);

} // namespace wenu::panel
