#pragma once

#include "shell/overlay/PanelLayout.h"

#include <QList>

namespace wenu {

// Where the panel takes the mouse: nowhere, everywhere or in some rectangles
// (global coordinates, y up). Points on a rectangle's left and bottom edges
// are inside, on its right and top edges outside.
struct InputArea
{
    bool everywhere = false;
    QList<QRectF> rects;

    bool contains(const QPointF &point) const;
    InputArea united(const InputArea &other) const;

    bool operator==(const InputArea &) const = default;
};

struct HitTestResult
{
    bool isCursorAtLeftEdge = false;
    bool isHoveringWorkSession = false;
    bool isClickThroughEnabled = true;

    bool operator==(const HitTestResult &) const = default;
};

bool isAtLeftEdge(const PanelScreen &screen, const QPointF &pointer);
// The session pill, its queue button and its completion card, while one is shown.
InputArea workSessionArea(const PanelLayoutState &state, const PanelScreen &screen);
// The sign-in column, the edge strip, the tooltip card, the onboarding or the
// panel column with its drawer: the first rule that applies.
InputArea panelArea(const PanelLayoutState &state, const PanelScreen &screen, bool isCursorAtLeftEdge);
// Everything that takes the mouse with the pointer's edge state as given.
InputArea interactiveArea(const PanelLayoutState &state, const PanelScreen &screen, bool isCursorAtLeftEdge);
HitTestResult hitTest(const PanelLayoutState &state, const PanelScreen &screen, const QPointF &pointer);

} // namespace wenu
