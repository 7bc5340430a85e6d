/*
 * Keeps two sets of window facts in step. Whatever the panel content writes arrives through the
 * changed signal and pushToOverlay(), which compares a snapshot of the fields with the last one
 * sent and passes on only the differences. Whatever the controller measures arrives through its
 * own changed signal and pullFromOverlay(), which copies every measured value each time. Requests
 * for the keyboard bypass both paths and go straight to the controller.
 */
#include "app/OverlayWindowSync.h"

#include "shell/overlay/OverlayWindowController.h"

namespace wenu {

OverlayWindowSync::OverlayWindowSync(OverlayWindowController &overlay, QObject *parent)
    : panel::WindowSync(parent)
    , m_overlay(overlay)
{
    // Both directions run once before the signals are connected, so the values set here cannot
    // call back into a half-joined pair. This first push finds m_written empty and therefore sends
    // all the fields.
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

OverlayWindowSync::Written OverlayWindowSync::written() const
{
    return Written{panelMode(),
                   contentHeight(),
                   drawerHeight(),
                   drawerVisible(),
                   isLoginVisible(),
                   isInLoginMode(),
                   isOnboardingVisible(),
                   isWorkSessionExpanded(),
                   isWorkSessionQueueExpanded(),
                   workSessionQueueHeight(),
                   workSessionWidth(),
                   workSessionHeight()};
}

void OverlayWindowSync::pushToOverlay()
{
    const Written now = written();
    // The new snapshot is stored before the controller is called. If one of the setters below
    // leads back into this method, the nested call compares against the current values and does
    // not send the same change again.
    const std::optional<Written> before = std::exchange(m_written, now);
    // Takes a pointer to a member, so one test serves every field. If only drawerHeight went from
    // 0 to 240, setDrawerHeight(240) is the single call made.
    auto changed = [&](auto Written::*field) { return !before || (*before).*field != now.*field; };
    if (changed(&Written::panelMode))
        m_overlay.setPanelMode(now.panelMode);
    if (changed(&Written::contentHeight))
        m_overlay.setContentHeight(now.contentHeight);
    if (changed(&Written::drawerHeight))
        m_overlay.setDrawerHeight(now.drawerHeight);
    if (changed(&Written::drawerVisible))
        m_overlay.setDrawerVisible(now.drawerVisible);
    if (changed(&Written::isLoginVisible))
        m_overlay.setLoginVisible(now.isLoginVisible);
    if (changed(&Written::isInLoginMode))
        m_overlay.setInLoginMode(now.isInLoginMode);
    if (changed(&Written::isOnboardingVisible))
        m_overlay.setOnboardingVisible(now.isOnboardingVisible);
    if (changed(&Written::isWorkSessionExpanded))
        m_overlay.setWorkSessionExpanded(now.isWorkSessionExpanded);
    if (changed(&Written::isWorkSessionQueueExpanded))
        m_overlay.setWorkSessionQueueExpanded(now.isWorkSessionQueueExpanded);
    if (changed(&Written::workSessionQueueHeight))
        m_overlay.setWorkSessionQueueHeight(now.workSessionQueueHeight);
    if (changed(&Written::workSessionWidth))
        m_overlay.setWorkSessionWidth(now.workSessionWidth);
    if (changed(&Written::workSessionHeight))
        m_overlay.setWorkSessionHeight(now.workSessionHeight);
}

void OverlayWindowSync::pullFromOverlay()
{
    setHasWindow(m_overlay.hasWindow());
    setIsCursorAtLeftEdge(m_overlay.isCursorAtLeftEdge());
    setIsInFullScreenSpace(m_overlay.layout().isInFullScreenSpace);
    setMenuBarHeight(m_overlay.layout().menuBarHeight);
    setVisibleScreenHeight(m_overlay.screen().visibleFrame.height());
    setIsHoveringWorkSession(m_overlay.isHoveringWorkSession());
    setDockHeight(m_overlay.dockHeight());
}

} // namespace wenu
