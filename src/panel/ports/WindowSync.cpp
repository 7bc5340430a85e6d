/*
 * Holds the values passed between the shell and the window controller and announces their changes.
 * What the shell writes shares the one signal changed(), so a listener has to read the getters to
 * learn what moved. What the controller feeds in has separate signals, with the screen facts
 * sharing screenChanged(). The setters here store before they signal and stay silent on an equal
 * value.
 */
#include "panel/ports/WindowSync.h"

namespace wenu::panel {

// The comparison is exact, so a height going from 44 to 44.1 already emits changed().
template <typename T>
void WindowSync::assign(T &member, T value)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT changed();
}

void WindowSync::setPanelMode(PanelMode mode)
{
    assign(m_panelMode, mode);
}
void WindowSync::setContentHeight(double height)
{
    assign(m_contentHeight, height);
}
void WindowSync::setDrawerHeight(double height)
{
    assign(m_drawerHeight, height);
}
void WindowSync::setIsInLoginMode(bool value)
{
    assign(m_isInLoginMode, value);
}
void WindowSync::setDrawerVisible(bool visible)
{
    assign(m_drawerVisible, visible);
}
void WindowSync::setIsLoginVisible(bool visible)
{
    assign(m_isLoginVisible, visible);
}
void WindowSync::setIsOnboardingVisible(bool visible)
{
    assign(m_isOnboardingVisible, visible);
}

void WindowSync::setWorkSessionExpanded(bool expanded)
{
    assign(m_isWorkSessionExpanded, expanded);
}
void WindowSync::setWorkSessionWidth(double width)
{
    assign(m_workSessionWidth, width);
}
void WindowSync::setWorkSessionHeight(double height)
{
    assign(m_workSessionHeight, height);
}
// Bypasses assign() to write both fields before a single signal. Going from (false, 0) to (true,
// 120) emits changed() once, and no listener sees the open queue with the old height.
void WindowSync::setWorkSessionQueue(bool expanded, double height)
{
    if (m_isWorkSessionQueueExpanded == expanded && m_workSessionQueueHeight == height)
        return;
    m_isWorkSessionQueueExpanded = expanded;
    m_workSessionQueueHeight = height;
    Q_EMIT changed();
}

void WindowSync::makeKeyWindow(bool activateApplication)
{
    // Without a window the request is dropped, not kept for later.
    if (!m_hasWindow)
        return;
    Q_EMIT keyWindowRequested(activateApplication);
}

void WindowSync::setIsCursorAtLeftEdge(bool value)
{
    if (std::exchange(m_isCursorAtLeftEdge, value) != value)
        Q_EMIT isCursorAtLeftEdgeChanged();
}

void WindowSync::setIsInFullScreenSpace(bool value)
{
    if (std::exchange(m_isInFullScreenSpace, value) != value)
        Q_EMIT screenChanged();
}

void WindowSync::setMenuBarHeight(double height)
{
    if (std::exchange(m_menuBarHeight, height) != height)
        Q_EMIT screenChanged();
}

// No screen and a height of 0 are different values, so switching between them signals.
void WindowSync::setVisibleScreenHeight(std::optional<double> height)
{
    if (std::exchange(m_visibleScreenHeight, height) != height)
        Q_EMIT screenChanged();
}

void WindowSync::setIsHoveringWorkSession(bool value)
{
    if (std::exchange(m_isHoveringWorkSession, value) != value)
        Q_EMIT isHoveringWorkSessionChanged();
}

void WindowSync::setDockHeight(double height)
{
    if (std::exchange(m_dockHeight, height) != height)
        Q_EMIT screenChanged();
}

} // namespace wenu::panel
