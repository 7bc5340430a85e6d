/*
 * Paints its full rectangle as one glass surface on each paint event, keeping no state of its own.
 */
#include "panel/controls/ChatTextBox.h"

#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

void ChatTextBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassSurface{theme::white(0.1), theme::accent(0.3), theme::radius::glass, 1}.paint(painter, rect());
}

} // namespace wenu
