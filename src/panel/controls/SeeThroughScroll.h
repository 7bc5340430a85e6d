#pragma once

class QScrollArea;
class QWidget;

namespace wenu {

// Puts `content` in `area` on the panel's glass: no frame, no scroll bars and
// nothing painted behind it; the content follows the area's width. A control
// inside that takes the keyboard focus while out of the area's view scrolls
// into it.
void setSeeThroughContent(QScrollArea *area, QWidget *content);

// Scrolls area the least that shows control (the field it stands in for,
// where it is a field's editor) whole; one taller than the view that shows in
// part stays where it is.
void bringIntoView(QScrollArea *area, QWidget *control);

} // namespace wenu
