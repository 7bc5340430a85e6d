#include "app/OverlayWindowSync.h"

#include "app/PanelModes.h"
#include "shell/overlay/OverlayWindowController.h"

namespace wenu {

OverlayWindowSync::OverlayWindowSync(OverlayWindowController &overlay, QObject *parent)
    : panel::WindowSync(parent)
    , m_overlay(overlay)
{
    pullFromOverlay();
    pushToOverlay();
    connect(this, &WindowSync::changed, this, &OverlayWindowSync::pushToOverlay);
    connect(&overlay, &OverlayWindowController::changed, this, &OverlayWindowSync::pullFromOverlay);
    connect(this, &WindowSync::keyWindowRequested, this, [this](bool activateApplication) {
        // The panel takes the keyboard itself; activating also raises it.
        if (activateApplication)
            m_overlay.orderFront();
        m_overlay.makeKey();
    });
}

void OverlayWindowSync::pushToOverlay()
{
    m_overlay.setPanelMode(sidePanelMode(panelMode()));
    m_overlay.setContentHeight(contentHeight());
    m_overlay.setDrawerHeight(drawerHeight());
    m_overlay.setDrawerVisible(drawerVisible());
    m_overlay.setLoginVisible(isLoginVisible());
    m_overlay.setInLoginMode(isInLoginMode());
    m_overlay.setOnboardingVisible(isOnboardingVisible());
}

void OverlayWindowSync::pullFromOverlay()
{
    setHasWindow(m_overlay.hasWindow());
    setIsCursorAtLeftEdge(m_overlay.isCursorAtLeftEdge());
    setIsInFullScreenSpace(m_overlay.layout().isInFullScreenSpace);
    setMenuBarHeight(m_overlay.layout().menuBarHeight);
    setVisibleScreenHeight(m_overlay.screen().visibleFrame.height());
}

} // namespace wenu
