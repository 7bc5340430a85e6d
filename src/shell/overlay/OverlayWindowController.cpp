#include "shell/overlay/OverlayWindowController.h"

#include "shell/overlay/PanelWindow.h"

#include <cmath>

namespace wenu {

namespace {

// Qt's global rectangle (y down) in hit-test coordinates (y up from the primary screen's bottom).
QRectF upwardRect(const QRect &rect, int primaryHeight)
{
    return QRectF(rect.x(), primaryHeight - (rect.y() + rect.height()), rect.width(), rect.height());
}

// A hit-test rectangle in the panel's own coordinates (top-left origin).
QRect panelRect(const QRectF &rect, const QRectF &panelFrame)
{
    return QRectF(rect.x() - panelFrame.x(), panelFrame.y() + panelFrame.height() - (rect.y() + rect.height()),
                  rect.width(), rect.height())
        .toAlignedRect();
}

} // namespace

OverlayWindowController::OverlayWindowController(QObject *parent)
    : QObject(parent)
{ }

void OverlayWindowController::setupOverlay(PanelWindow &window)
{
    if (m_window)
        return;
    m_window = &window;
    m_window->fitTo(m_frameTopLeft);
    refresh();
    m_window->orderFront();
    if (m_layout.isLoginVisible)
        m_window->makeKey();
}

void OverlayWindowController::updateScreenMetrics(const QRect &frame, const QRect &visibleFrame, int primaryHeight)
{
    m_frameTopLeft = frame;
    m_visibleFrame = visibleFrame;
    m_primaryHeight = primaryHeight;
    measure();
    if (m_window)
        m_window->fitTo(frame);
    refresh();
    Q_EMIT changed();
}

void OverlayWindowController::setWindowOffset(const QPoint &offset)
{
    if (offset == m_windowOffset)
        return;
    m_windowOffset = offset;
    measure();
    refresh();
    Q_EMIT changed();
}

void OverlayWindowController::measure()
{
    // The panel lays itself out as if its window lay at the screen's corner: what of the
    // screen a shifted window covers is moved back by the shift.
    const QRect covered =
        m_visibleFrame.intersected(m_frameTopLeft.translated(m_windowOffset)).translated(-m_windowOffset);
    const QRectF s = upwardRect(m_frameTopLeft, m_primaryHeight);
    const QRectF v = upwardRect(covered.isEmpty() ? m_visibleFrame : covered, m_primaryHeight);
    m_screen = PanelScreen{s, v, s};
    m_layout.menuBarHeight = s.height() - v.height() - (v.top() - s.top());
    m_layout.isInFullScreenSpace = std::abs(v.height() - s.height()) < 5;
    m_dockHeight = m_layout.isInFullScreenSpace ? 0 : v.top() - s.top();
}

void OverlayWindowController::handleActiveSpaceChange()
{
    if (!m_window)
        return;
    m_window->fitTo(m_frameTopLeft);
    m_window->orderFront();
    m_regionApplied = false;
    refresh();
}

double OverlayWindowController::usableScreenHeight() const
{
    return m_screen.usableHeight(m_layout.isInFullScreenSpace);
}

void OverlayWindowController::handleMouseMoved(const QPoint &globalPosition)
{
    const QRectF &panel = m_screen.panelFrame;
    // Through the panel frame, whose top in Qt's coordinates is m_frameTopLeft.top(), where the window lies.
    const QPoint position = globalPosition - m_windowOffset;
    m_lastPointer = QPointF(position.x(), panel.y() + panel.height() - (position.y() - m_frameTopLeft.top()));
    if (refresh())
        Q_EMIT changed();
}

bool OverlayWindowController::refresh()
{
    bool hitChanged = false;
    if (m_lastPointer) {
        const HitTestResult hit = hitTest(m_layout, m_screen, *m_lastPointer);
        hitChanged = hit != m_hit;
        m_hit = hit;
    }
    // The edge strip is wider while the pointer is at the edge, so the region follows the hit.
    const InputArea area = interactiveArea(m_layout, m_screen, m_hit.isCursorAtLeftEdge);
    QRegion region;
    if (area.everywhere) {
        region = QRegion(QRect(QPoint(0, 0), m_frameTopLeft.size()));
    } else {
        for (const QRectF &rect : area.rects)
            region += panelRect(rect, m_screen.panelFrame);
    }
    if (region != m_inputRegion || !m_regionApplied) {
        m_inputRegion = region;
        if (m_window) {
            m_window->setInputRegion(region);
            m_regionApplied = true;
        }
    }
    return hitChanged;
}

template <typename T>
void OverlayWindowController::assign(T PanelLayoutState::*field, T value)
{
    if (m_layout.*field == value)
        return;
    m_layout.*field = std::move(value);
    refresh();
    Q_EMIT changed();
}

void OverlayWindowController::setPanelMode(PanelMode mode)
{
    const bool closing = m_layout.panelMode != PanelMode::closed && mode == PanelMode::closed;
    assign(&PanelLayoutState::panelMode, mode);
    // Closed, the panel hands the keyboard back to the application it came
    // from, unless something of it still shows for typing or pressing. A
    // session's start closes the panel before it says the pill shows: what
    // shows is read once the writes of this turn are in.
    if (closing)
        QMetaObject::invokeMethod(this, &OverlayWindowController::resignKeyIfNothingShows, Qt::QueuedConnection);
}

void OverlayWindowController::resignKeyIfNothingShows()
{
    if (m_window && m_layout.panelMode == PanelMode::closed && !m_layout.drawerVisible && !m_layout.isLoginVisible
        && !m_layout.isOnboardingVisible && !m_layout.isWorkSessionActive)
        m_window->resignKey();
}
void OverlayWindowController::setContentHeight(double height)
{
    assign(&PanelLayoutState::contentHeight, height);
}
void OverlayWindowController::setDrawerHeight(double height)
{
    assign(&PanelLayoutState::drawerHeight, height);
}
void OverlayWindowController::setInLoginMode(bool loginMode)
{
    assign(&PanelLayoutState::isInLoginMode, loginMode);
}
void OverlayWindowController::setWorkSessionActive(bool active)
{
    assign(&PanelLayoutState::isWorkSessionActive, active);
}
void OverlayWindowController::setWorkSessionExpanded(bool expanded)
{
    assign(&PanelLayoutState::isWorkSessionExpanded, expanded);
}
void OverlayWindowController::setWorkSessionWidth(double width)
{
    assign(&PanelLayoutState::workSessionWidth, width);
}
void OverlayWindowController::setWorkSessionHeight(double height)
{
    assign(&PanelLayoutState::workSessionHeight, height);
}
void OverlayWindowController::setWorkSessionQueueHeight(double height)
{
    assign(&PanelLayoutState::workSessionQueueHeight, height);
}

void OverlayWindowController::setWorkSessionCompletionVisible(bool visible)
{
    assign(&PanelLayoutState::isWorkSessionCompletionVisible, visible);
}

void OverlayWindowController::setWorkSessionQueueExpanded(bool expanded)
{
    assign(&PanelLayoutState::isWorkSessionQueueExpanded, expanded);
}

void OverlayWindowController::setWorkSessionCompletionRect(std::optional<QRectF> rect)
{
    assign(&PanelLayoutState::workSessionCompletionRect, std::move(rect));
}

void OverlayWindowController::setDrawerVisible(bool visible)
{
    assign(&PanelLayoutState::drawerVisible, visible);
    if (visible)
        makeKey();
}

void OverlayWindowController::setLoginVisible(bool visible)
{
    assign(&PanelLayoutState::isLoginVisible, visible);
    if (visible)
        makeKey();
}

void OverlayWindowController::setOnboardingVisible(bool visible)
{
    assign(&PanelLayoutState::isOnboardingVisible, visible);
    if (visible)
        makeKey();
}

void OverlayWindowController::setTooltipOverlayVisible(bool visible)
{
    assign(&PanelLayoutState::isTooltipOverlayVisible, visible);
    if (visible)
        makeKey();
}

void OverlayWindowController::makeKey()
{
    if (m_window)
        m_window->makeKey();
}

void OverlayWindowController::orderFront()
{
    if (m_window)
        m_window->orderFront();
}

} // namespace wenu
