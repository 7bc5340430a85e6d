#pragma once

#include "shell/overlay/PanelHitTest.h"
#include "shell/overlay/PanelLayout.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>

namespace wenu {

class PanelWindow;

// The floating panel's published geometry and interaction state. The panel
// content and the work-session screen write it; every change and every mouse
// move recomputes where the panel takes the mouse, which the window applies
// as its input shape.
class OverlayWindowController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isClickThroughEnabled READ isClickThroughEnabled NOTIFY changed)
    Q_PROPERTY(bool isCursorAtLeftEdge READ isCursorAtLeftEdge NOTIFY changed)
    Q_PROPERTY(bool isHoveringWorkSession READ isHoveringWorkSession NOTIFY changed)

public:
    explicit OverlayWindowController(QObject *parent = nullptr);

    // Hosts the panel once; a second call does nothing.
    void setupOverlay(PanelWindow &window);
    bool hasWindow() const { return m_window != nullptr; }

    // The panel's screen in Qt's global coordinates (top-left origin, y down);
    // primaryHeight is the height of the primary screen, whose bottom-left
    // corner is the origin of the hit-test coordinates.
    void updateScreenMetrics(const QRect &frame, const QRect &visibleFrame, int primaryHeight);
    // Where the window manager put the panel's window, from the screen's corner it was
    // asked for: the panel keeps to the part of the screen its window covers.
    void setWindowOffset(const QPoint &offset);
    // An active-space (workspace) change: refit, raise, re-apply the input shape.
    void handleActiveSpaceChange();
    // A pointer position in Qt's global coordinates.
    void handleMouseMoved(const QPoint &globalPosition);

    const PanelLayoutState &layout() const { return m_layout; }
    const PanelScreen &screen() const { return m_screen; }
    bool isClickThroughEnabled() const { return m_hit.isClickThroughEnabled; }
    bool isCursorAtLeftEdge() const { return m_hit.isCursorAtLeftEdge; }
    bool isHoveringWorkSession() const { return m_hit.isHoveringWorkSession; }
    double dockHeight() const { return m_dockHeight; }
    double topPadding() const { return m_layout.topPadding(); }
    double usableScreenHeight() const;
    // The region the panel takes the mouse in, in its own coordinates.
    QRegion inputRegion() const { return m_inputRegion; }

    void setPanelMode(PanelMode mode);
    void setDrawerVisible(bool visible);
    void setContentHeight(double height);
    void setDrawerHeight(double height);
    void setLoginVisible(bool visible);
    void setInLoginMode(bool loginMode);
    void setOnboardingVisible(bool visible);
    void setTooltipOverlayVisible(bool visible);
    void setWorkSessionActive(bool active);
    void setWorkSessionCompletionVisible(bool visible);
    void setWorkSessionExpanded(bool expanded);
    void setWorkSessionQueueExpanded(bool expanded);
    void setWorkSessionQueueHeight(double height);
    // The open pill's width as drawn; the hit area grows with a pill wider than its usual width.
    void setWorkSessionWidth(double width);
    void setWorkSessionHeight(double height);
    void setWorkSessionCompletionRect(std::optional<QRectF> rect);

    // The panel as key window / in front, when there is one.
    void makeKey();
    void orderFront();

Q_SIGNALS:
    void changed();

private:
    template <typename T>
    void assign(T PanelLayoutState::*field, T value);
    // Recomputes the hit for the last pointer position and the input region; true when the hit changed.
    bool refresh();
    void measure();
    void resignKeyIfNothingShows();

    PanelWindow *m_window = nullptr;
    PanelLayoutState m_layout;
    PanelScreen m_screen{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)};
    QRect m_frameTopLeft{0, 0, 1920, 1080};
    QRect m_visibleFrame{0, 0, 1920, 1080};
    int m_primaryHeight = 1080;
    QPoint m_windowOffset;
    double m_dockHeight = 0;
    std::optional<QPointF> m_lastPointer; // hit-test coordinates
    HitTestResult m_hit;
    QRegion m_inputRegion;
    bool m_regionApplied = false;
};

} // namespace wenu
