#pragma once

#include <QRect>
#include <QRegion>

namespace wenu {

// The floating panel as the controller drives it; the window layer implements it.
class PanelWindow
{
public:
    virtual ~PanelWindow() = default;
    // The region that takes the mouse, in the panel's own coordinates
    // (top-left origin); everything else lets clicks through.
    virtual void setInputRegion(const QRegion &region) = 0;
    virtual void makeKey() = 0;
    // Hands the keyboard back to the window that had it before makeKey, when
    // the panel still has it.
    virtual void resignKey() = 0;
    // Raises the panel above other windows, whichever program is active.
    virtual void orderFront() = 0;
    // Covers the given screen rectangle (global, top-left origin).
    virtual void fitTo(const QRect &screenGeometry) = 0;
};

} // namespace wenu
