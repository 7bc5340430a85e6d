#pragma once

#include "panel/shell/WindowSync.h"

namespace wenu {

class OverlayWindowController;

// Joins the panel content's window copies to the floating window's
// controller: what the content writes goes to the controller (hit area, key
// window), what the controller measures (pointer at the edge, screen) comes back.
class OverlayWindowSync : public panel::WindowSync
{
    Q_OBJECT

public:
    // overlay must outlive the adapter.
    explicit OverlayWindowSync(OverlayWindowController &overlay, QObject *parent = nullptr);

private:
    void pushToOverlay();
    void pullFromOverlay();

    OverlayWindowController &m_overlay;
};

} // namespace wenu
