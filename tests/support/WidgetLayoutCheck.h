#pragma once

#include <QStringList>

class QAbstractScrollArea;
class QWidget;

namespace wenu {

// What a person would find wrong with the texts showing inside root, one line
// per fault: a text lower than one line of its font, a text cut by a widget
// around it or lying outside root, and two texts over each other. A scroll
// view's viewport may cut its content (that is scrolling); what lies wholly
// outside it is not showing. root must be shown and laid out.
QStringList layoutFaults(const QWidget &root);

// What keeps a person from seeing that area's content goes on below: hint
// (a widget with the property pointsDown) must lie right under area, as wide
// as it, and point down exactly while more lies below. Empty when all is well.
QStringList scrollHintFaults(const QAbstractScrollArea &area, const QWidget &hint);

} // namespace wenu
