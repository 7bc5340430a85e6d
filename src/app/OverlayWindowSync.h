#pragma once

#include "panel/ports/WindowSync.h"

#include <optional>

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
    // The fields as last handed to the controller.
    struct Written
    {
        PanelMode panelMode = PanelMode::closed;
        double contentHeight = 0;
        double drawerHeight = 0;
        bool drawerVisible = false;
        bool isLoginVisible = false;
        bool isInLoginMode = false;
        bool isOnboardingVisible = false;
        bool isWorkSessionExpanded = false;
        bool isWorkSessionQueueExpanded = false;
        double workSessionQueueHeight = 0;
        double workSessionWidth = 0;
        double workSessionHeight = 0;

        bool operator==(const Written &) const = default;
    };

    Written written() const;
    void pushToOverlay();
    void pullFromOverlay();

    OverlayWindowController &m_overlay;
    std::optional<Written> m_written;
};

} // namespace wenu
