#pragma once

#include <QString>
#include <Qt>

namespace wenu {

// Ctrl+Shift+E: both modifiers must be held, others may be; the key's text,
// lower-cased, must be exactly "e".
bool matchesPanelShortcut(Qt::KeyboardModifiers modifiers, const QString &text);

} // namespace wenu
