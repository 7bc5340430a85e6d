#pragma once

class QScrollArea;
class QWidget;

namespace wenu {

// Puts `content` in `area` on the panel's glass: no frame, no scroll bars and
// nothing painted behind it; the content follows the area's width.
void setSeeThroughContent(QScrollArea *area, QWidget *content);

} // namespace wenu
