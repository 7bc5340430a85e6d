#pragma once

#include "base/Clock.h"
#include "model/Item.h"
#include "screens/worksession/SessionQueue.h"
#include "screens/worksession/SessionSource.h"

#include <QObject>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace wenu {

namespace panel {
class WindowSync;
}

enum class BannerKind { notification, distraction };

// A banner the pill shows for four seconds.
struct PillBanner
{
    QString message;
    BannerKind kind;

    bool operator==(const PillBanner &) const = default;
};

// The one row the open pill shows, first match wins.
enum class PillRow { distractionWarning, idleWarning, distractionBanner, notificationBanner, normal };

// The colour of the pill's tint and border; neutral has no tint and a faint white border.
enum class PillTone { neutral, orange, red, blue };

// The pill's outline: width, height and corner radius in points.
struct PillFrame
{
    double width = 44;
    double height = 44;
    double radius = 22;

    bool operator==(const PillFrame &) const = default;
};

// The running session's pill at the screen's bottom-left corner: its opening
// and closing, banners and warnings, the current task with its completion,
// the stop control and the queue panel with its drag-to-reorder. Every delay
// runs on the clock; the widget paints what this says and forwards the
// pointer. Main thread only.
class WorkSessionPill : public QObject
{
    Q_OBJECT

public:
    // Everything must outlive the pill. onClose runs 0.75 s after the session
    // was ended from the pill, even when the pill is gone by then.
    WorkSessionPill(SessionSource &source, panel::WindowSync &window, std::function<void()> onClose,
                    Clock &clock = Clock::current(), QObject *parent = nullptr);

    // The pill came on screen or left it.
    void appear();
    void disappear();
    // The keyboard focus is on the pill or one of its controls, and the
    // person uses the keyboard: it opens as for the pointer, and stays open
    // until the focus leaves, through the end of a warning or a banner too.
    void setKeyboardInside(bool inside);

    bool isExpanded() const { return m_isExpanded; }
    bool isInitialPeriod() const { return m_isInitialPeriod; }
    bool hasSlidIn() const { return m_hasSlidIn; }
    bool showPillContent() const { return m_showPillContent; }
    bool isHovering() const;
    double hoverPosition() const { return m_hoverPosition; }
    const std::optional<PillBanner> &banner() const { return m_banner; }
    PillRow row() const;
    PillTone tone() const;
    PillFrame frame() const;
    // The stop control's bottom edge above the overlay's bottom, in points.
    double stopControlBottom() const;
    // The tallest the pill's frame may grow in an overlay this high: the stop
    // control above it stays clear of the screen's top.
    double tallestFrame(double layerHeight) const;
    // What the dock takes at the screen's bottom edge (nothing in a full-screen space).
    double dockInset() const;
    double measuredContentWidth() const { return m_measuredContentWidth; }

    // The current task and its completion.
    const std::optional<Item> &displayedTask() const { return m_displayedTask; }
    bool isCompletingTask() const { return m_isCompletingTask; }
    bool checkboxChecked() const { return m_checkboxChecked; }
    bool fadeOutTask() const { return m_fadeOutTask; }
    // Read on every tick of the clock; made from the tasks again only when they or the day changed.
    const QList<Item> &sessionTaskQueue() const;
    QList<Item> remainingQueue() const;
    QueueProgress progress() const;

    // The stop control.
    bool showStopButton() const { return m_showStopButton; }
    bool stopButtonCanHover() const { return m_stopButtonCanHover; }
    bool isStopHovering() const { return m_isStopHovering; }
    bool isHoveringStopArea() const { return m_isHoveringStopArea; }
    double stopButtonHoverPosition() const { return m_stopButtonHoverPosition; }

    // The queue panel.
    bool isQueueExpanded() const { return m_isQueueExpanded; }
    bool isHoveringQueueIcon() const { return m_isHoveringQueueIcon; }
    bool isHoveringQueuePanel() const { return m_isHoveringQueuePanel; }
    const std::optional<QString> &hoveredQueueTaskId() const { return m_queueTaskHoveredId; }
    const std::optional<QString> &draggingQueueTaskId() const { return m_draggingQueueTaskId; }
    double queueDragOffset() const { return m_queueDragOffset; }
    double queueRowOffset(int index) const;

    // What the open pill says, for a screen reader.
    QString spokenRow() const;
    FocusWarnings warnings() const { return m_source.warnings(); }
    qint64 elapsed() const { return m_source.elapsed(); }

    // Input from the widget.
    void setMeasuredContentWidth(double width);
    // The natural height of a milestone's banner row: its message wrapped whole,
    // at least the row's 80 points.
    void setMeasuredBannerHeight(double height);
    void setHoverPosition(double fraction);
    void completeCurrentTask();
    void endSessionFromPill();
    // The pointer at x across the stop control of the given width; none: it left.
    void handleStopHover(std::optional<double> x, double width);
    void handleQueueIconHover(bool inside);
    void handleQueuePanelHover(bool inside);
    // Opens or closes the queue at once (a key or a screen reader's press on
    // the icon); a click of the pointer that opened it as it came leaves it open.
    void toggleQueue();
    void handleQueueRowHover(const QString &taskId, bool inside);
    void handleQueueDragChanged(const QString &taskId, int index, double translation);
    void handleQueueDragEnded();
    // The keyboard's drag: the queue's row at index onto its neighbour above
    // (by -1) or below (by 1), as a drop there would move it.
    void moveQueueTask(int index, int by);

Q_SIGNALS:
    // Anything shown changed.
    void changed();

private:
    void setExpanded(bool expanded);
    // The content and the stop control of a pill that opened in place.
    void openingSteps();
    void setQueueExpanded(bool expanded);
    void expandPill();
    void scheduleAutoCollapse();
    void autoCollapseCheck();
    // What keeps the pill open when a banner or a warning ends: the keyboard's
    // focus on it, or a warning that still shows.
    bool isHeldOpen() const;
    void collapseAfterWarning();
    void showBanner(const QString &message, BannerKind kind);
    void dismissBanner();
    void updateDisplayedTask(bool force);
    void resetTaskAnimationState();
    void scheduleQueueCollapse();
    void cancelQueueCollapse();
    void resetQueueDrag();
    QCoro::Task<> reorder(QString taskId, qint64 index);
    void pushQueueToWindow();
    void pushHeightToWindow();
    void onTasksChanged();
    void onNotificationsChanged();
    void onDistractionsChanged();
    void onWarningsChanged();
    void after(Clock::Duration delay, std::function<void()> step);

    SessionSource &m_source;
    panel::WindowSync &m_window;
    std::function<void()> m_onClose;
    Clock &m_clock;
    QTimeZone m_zone = QTimeZone::systemTimeZone();

    bool m_isExpanded = false;
    bool m_keyboardInside = false;
    bool m_isInitialPeriod = true;
    bool m_isStopHovering = false;
    double m_hoverPosition = 0.5;
    std::optional<PillBanner> m_banner;
    Clock::TimerPtr m_bannerTimer;
    Clock::TimerPtr m_autoCollapse;
    bool m_hasSlidIn = false;
    std::optional<Item> m_displayedTask;
    bool m_isCompletingTask = false;
    bool m_fadeOutTask = false;
    bool m_checkboxChecked = false;
    bool m_showPillContent = false;
    bool m_showStopButton = false;
    bool m_stopButtonCanHover = false;
    double m_stopButtonHoverPosition = 0.5;
    bool m_isHoveringStopArea = false;
    bool m_isQueueExpanded = false;
    bool m_isHoveringQueueIcon = false;
    bool m_isHoveringQueuePanel = false;
    Clock::TimerPtr m_queueCollapse;
    std::optional<QString> m_draggingQueueTaskId;
    std::optional<int> m_queueDragSourceIndex;
    std::optional<int> m_queueDragTargetIndex;
    double m_queueDragOffset = 0;
    std::optional<QString> m_queueTaskHoveredId;
    double m_measuredContentWidth = 44;
    double m_measuredBannerHeight = 0;

    QList<Item> m_lastTasks;
    // The queue, the tasks it was made from (held, so the list they are shared
    // with cannot change under them) and its day.
    mutable QList<Item> m_queue;
    mutable QList<Item> m_queueTasks;
    mutable QDate m_queueDay;
    qsizetype m_notificationCount = 0;
    qsizetype m_distractionCount = 0;
    bool m_distractionWarning = false;
    bool m_idleWarning = false;
};

} // namespace wenu
