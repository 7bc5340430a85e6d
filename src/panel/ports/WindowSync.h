#pragma once

#include "model/PanelMode.h"

#include <QObject>

#include <optional>

namespace wenu::panel {

// The panel window's published copies that the shell keeps current, and the
// screen facts it reads. The desktop shell's window controller follows the
// written values (hit area, key window) and feeds the read ones.
class WindowSync : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Written by the shell.
    PanelMode panelMode() const { return m_panelMode; }
    double contentHeight() const { return m_contentHeight; }
    double drawerHeight() const { return m_drawerHeight; }
    bool drawerVisible() const { return m_drawerVisible; }
    bool isLoginVisible() const { return m_isLoginVisible; }
    bool isInLoginMode() const { return m_isInLoginMode; }
    bool isOnboardingVisible() const { return m_isOnboardingVisible; }
    void setPanelMode(PanelMode mode);
    void setContentHeight(double height);
    void setDrawerHeight(double height);
    void setDrawerVisible(bool visible);
    void setIsLoginVisible(bool visible);
    void setIsInLoginMode(bool value);
    void setIsOnboardingVisible(bool visible);
    // The work-session pill's open state and the height of its open queue (0 when closed).
    bool isWorkSessionExpanded() const { return m_isWorkSessionExpanded; }
    bool isWorkSessionQueueExpanded() const { return m_isWorkSessionQueueExpanded; }
    double workSessionQueueHeight() const { return m_workSessionQueueHeight; }
    void setWorkSessionExpanded(bool expanded);
    void setWorkSessionQueue(bool expanded, double height);
    double workSessionWidth() const { return m_workSessionWidth; }
    void setWorkSessionWidth(double width);
    // The open pill's height without its queue (a banner's row may be taller than 44); 0 when closed.
    double workSessionHeight() const { return m_workSessionHeight; }
    void setWorkSessionHeight(double height);
    // Make the panel window key; activating also brings the application forward.
    void makeKeyWindow(bool activateApplication);

    // Fed by the window controller.
    bool isCursorAtLeftEdge() const { return m_isCursorAtLeftEdge; }
    bool isInFullScreenSpace() const { return m_isInFullScreenSpace; }
    double menuBarHeight() const { return m_menuBarHeight; }
    bool hasWindow() const { return m_hasWindow; }
    // The main screen's visible height; none without a screen.
    std::optional<double> visibleScreenHeight() const { return m_visibleScreenHeight; }
    // The pointer is in the work-session pill's hit area.
    bool isHoveringWorkSession() const { return m_isHoveringWorkSession; }
    // The dock's height at the screen's bottom edge (0 in a full-screen space).
    double dockHeight() const { return m_dockHeight; }
    void setIsCursorAtLeftEdge(bool value);
    void setIsInFullScreenSpace(bool value);
    void setMenuBarHeight(double height);
    void setHasWindow(bool value) { m_hasWindow = value; }
    void setVisibleScreenHeight(std::optional<double> height);
    void setIsHoveringWorkSession(bool value);
    void setDockHeight(double height);

Q_SIGNALS:
    void changed();
    void keyWindowRequested(bool activateApplication);
    void isCursorAtLeftEdgeChanged();
    void screenChanged();
    void isHoveringWorkSessionChanged();

private:
    template <typename T>
    void assign(T &member, T value);

    PanelMode m_panelMode = PanelMode::closed;
    double m_contentHeight = 0;
    double m_drawerHeight = 0;
    bool m_drawerVisible = false;
    bool m_isLoginVisible = false;
    bool m_isInLoginMode = false;
    bool m_isOnboardingVisible = false;
    bool m_isWorkSessionExpanded = false;
    bool m_isWorkSessionQueueExpanded = false;
    double m_workSessionQueueHeight = 0;
    double m_workSessionWidth = 0;
    double m_workSessionHeight = 0;
    bool m_isCursorAtLeftEdge = false;
    bool m_isInFullScreenSpace = false;
    double m_menuBarHeight = 0;
    bool m_hasWindow = true;
    std::optional<double> m_visibleScreenHeight;
    bool m_isHoveringWorkSession = false;
    double m_dockHeight = 0;
};

} // namespace wenu::panel
