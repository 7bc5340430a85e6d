#pragma once

class QAbstractScrollArea;

namespace wenu {

// Gives area's vertical scroll bar the glass look: a thin rounded handle of
// faint white over no groove and without the platform's step arrows, shown
// only while there is something to scroll.
void useGlassScrollBar(QAbstractScrollArea *area);

} // namespace wenu
