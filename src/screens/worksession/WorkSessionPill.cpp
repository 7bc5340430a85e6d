/*
 * Keeps the state of a running session's pill and turns signals from the session, the window and
 * the widget into what is drawn. Input changes flags, the widget reads them back through the
 * getters, and changed tells it when to read again. That same signal also passes the pill's height
 * to the window. Steps that come later run on the clock, and the collapse, banner and queue timers
 * are kept so that a newer event can call them off. appear() has to run first: it picks the
 * current task and starts the opening, and until its initial period is over the automatic closing
 * paths do nothing.
 */
#include "screens/worksession/WorkSessionPill.h"

#include "panel/format/DurationText.h"
#include "panel/format/TaskNameText.h"
#include "panel/ports/WindowSync.h"
#include "screens/worksession/QueueDrag.h"
#include "screens/worksession/SessionTexts.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

using namespace std::chrono_literals;

namespace {

// This delay, contentAfterOpening and initialPeriod all count from appear(), not from one another.
// The opening therefore runs: risen at 400 ms, content at 520 through openingSteps, stop control
// at 550, hoverable at 950, and the first automatic close at 2000 + 800 = 2800 ms at the earliest.
constexpr Clock::Duration riseIntoPlace = 400ms;
constexpr Clock::Duration contentAfterOpening = 750ms;
constexpr Clock::Duration initialPeriod = 2000ms;
constexpr Clock::Duration autoCollapseDelay = 800ms;
constexpr Clock::Duration contentWhenOpened = 120ms;
constexpr Clock::Duration stopAfterOpened = 150ms;
constexpr Clock::Duration stopHoverAfterShown = 400ms;
constexpr Clock::Duration bannerLifetime = 4000ms;
constexpr Clock::Duration bannerFade = 100ms;
constexpr Clock::Duration taskFadeOut = 350ms;
constexpr Clock::Duration nextTask = 600ms;
constexpr Clock::Duration slideOutAfterEnd = 350ms;
constexpr Clock::Duration closeAfterSlideOut = 400ms;
constexpr Clock::Duration queueCollapseDelay = 500ms;

// Both sides of the closed pill, and still the height of an open one while neither the queue nor a
// notification banner makes it taller.
constexpr double collapsedSize = 44;
constexpr double bannerHeight = 80;
constexpr double queueWidth = 320;

} // namespace

// The tasks, counts and warning flags are copied here as a baseline. The handlers compare against
// them, so notifications or distractions that exist before the pill does raise no banner.
WorkSessionPill::WorkSessionPill(SessionSource &source, panel::WindowSync &window, std::function<void()> onClose,
                                 Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_window(window)
    , m_onClose(std::move(onClose))
    , m_clock(clock)
    , m_lastTasks(source.tasks())
    , m_notificationCount(source.notifications().size())
    , m_distractionCount(source.distractions().size())
    , m_distractionWarning(source.warnings().isShowingDistractionWarning)
    , m_idleWarning(source.warnings().isShowingIdleWarning)
{
    connect(&source, &SessionSource::tasksChanged, this, &WorkSessionPill::onTasksChanged);
    connect(&source, &SessionSource::notificationsChanged, this, &WorkSessionPill::onNotificationsChanged);
    connect(&source, &SessionSource::distractionsChanged, this, &WorkSessionPill::onDistractionsChanged);
    connect(&source, &SessionSource::warningsChanged, this, &WorkSessionPill::onWarningsChanged);
    // Each tick of the session's time is passed on as changed, so whatever listens to changed runs
    // that often and has to stay cheap.
    connect(&source, &SessionSource::elapsedChanged, this, &WorkSessionPill::changed);
    connect(&window, &panel::WindowSync::isHoveringWorkSessionChanged, this, [this] {
        if (m_window.isHoveringWorkSession())
            expandPill();
        else
            scheduleAutoCollapse();
        Q_EMIT changed();
    });
    connect(&window, &panel::WindowSync::screenChanged, this, &WorkSessionPill::changed);
    // pushHeightToWindow is itself a listener of changed, so it must not emit changed, directly or
    // through a setter here.
    connect(this, &WorkSessionPill::changed, this, &WorkSessionPill::pushHeightToWindow);
}

// The step runs before changed goes out, so a step need not emit it. No handle is kept, so a step
// cannot be called off later and has to suit whatever state the pill is in by then.
void WorkSessionPill::after(Clock::Duration delay, std::function<void()> step)
{
    m_clock.singleShot(delay, this, [this, step = std::move(step)] {
        step();
        Q_EMIT changed();
    });
}

// Appearing and leaving.

void WorkSessionPill::appear()
{
    m_window.setWorkSessionExpanded(true);
    after(0ms, [this] { m_hasSlidIn = true; });
    after(riseIntoPlace, [this] {
        // Opened by the pointer before it rose: its content and stop control come now.
        if (m_isExpanded)
            openingSteps();
        else
            setExpanded(true);
    });
    after(contentAfterOpening, [this] { m_showPillContent = true; });
    // Ending the initial period comes before scheduling the close, because scheduleAutoCollapse
    // returns at once while the flag is set.
    after(initialPeriod, [this] {
        m_isInitialPeriod = false;
        scheduleAutoCollapse();
    });
    m_displayedTask = firstUnfinished(sessionTaskQueue());
    resetTaskAnimationState();
    Q_EMIT changed();
}

// Clears what the window was told about the pill. The pill's own flags are left as they are.
void WorkSessionPill::disappear()
{
    m_window.setWorkSessionExpanded(false);
    m_window.setWorkSessionQueue(false, 0);
    m_window.setWorkSessionWidth(0);
    m_window.setWorkSessionHeight(0);
}

bool WorkSessionPill::isHovering() const
{
    return m_window.isHoveringWorkSession();
}

// Opening and closing.

void WorkSessionPill::setExpanded(bool expanded)
{
    // An unchanged state ends here, so asking again for an open pill does not start the opening
    // steps a second time.
    if (m_isExpanded == expanded)
        return;
    m_isExpanded = expanded;
    m_window.setWorkSessionExpanded(expanded);
    if (expanded) {
        // A pill opened before it slid in gets no steps yet; appear() runs them once it has risen.
        if (m_hasSlidIn)
            openingSteps();
        return;
    }
    // Closing takes the content, the stop control, their hover flags and the queue along, so the
    // next opening starts from nothing shown. This method emits no changed; its callers do.
    m_showPillContent = false;
    m_stopButtonCanHover = false;
    m_isStopHovering = false;
    m_isHoveringStopArea = false;
    m_isHoveringQueueIcon = false;
    setQueueExpanded(false);
    m_showStopButton = false;
}

// The stop control comes in two stages: visible after 150 ms, and open to hover 400 ms after that,
// at 550 ms. In between, handleStopHover notes the pointer's place but does not count it as
// hovering.
void WorkSessionPill::openingSteps()
{
    after(contentWhenOpened, [this] { m_showPillContent = true; });
    m_stopButtonCanHover = false;
    after(stopAfterOpened, [this] {
        m_showStopButton = true;
        after(stopHoverAfterShown, [this] { m_stopButtonCanHover = true; });
    });
}

void WorkSessionPill::expandPill()
{
    // Cancelled even when the pill is already open: a close scheduled when the pointer left would
    // otherwise still come due after its return.
    if (m_autoCollapse)
        m_autoCollapse->cancel();
    setExpanded(true);
    Q_EMIT changed();
}

void WorkSessionPill::setKeyboardInside(bool inside)
{
    // exchange stores the new value and returns the old one, so a repeated report of the same
    // focus neither reopens the pill nor restarts its closing delay.
    if (std::exchange(m_keyboardInside, inside) == inside)
        return;
    if (inside)
        expandPill();
    else
        scheduleAutoCollapse();
    Q_EMIT changed();
}

void WorkSessionPill::scheduleAutoCollapse()
{
    if (m_isInitialPeriod)
        return;
    // Each call starts the delay anew, so the 800 ms count from the latest reason to close.
    if (m_autoCollapse)
        m_autoCollapse->cancel();
    m_autoCollapse = m_clock.singleShot(autoCollapseDelay, this, [this] {
        autoCollapseCheck();
        Q_EMIT changed();
    });
}

// The reasons to stay open are read when the timer fires, not when it was set. If one holds, no
// new timer is started: the event that ends it, such as the pointer leaving, has to schedule or
// carry out the close itself.
void WorkSessionPill::autoCollapseCheck()
{
    const FocusWarnings warnings = m_source.warnings();
    if (m_window.isHoveringWorkSession() || m_keyboardInside || m_banner || warnings.isShowingDistractionWarning
        || warnings.isShowingIdleWarning || warnings.isActivelyDistracted || warnings.isActivelyIdle)
        return;
    m_isHoveringQueueIcon = false;
    setQueueExpanded(false);
    m_showPillContent = false;
    setExpanded(false);
}

bool WorkSessionPill::isHeldOpen() const
{
    // A warning closed into the dot could not be read; the keyboard's focus is on the pill's controls.
    const FocusWarnings warnings = m_source.warnings();
    // Unlike autoCollapseCheck, this does not count the pointer, so a banner or warning that ends
    // beneath it still closes the pill.
    return m_keyboardInside || warnings.isShowingDistractionWarning || warnings.isShowingIdleWarning;
}

// Closes at once, without the 800 ms delay that follows the pointer's leaving.
void WorkSessionPill::collapseAfterWarning()
{
    // Held open, the pill shows its next row instead.
    if (m_isInitialPeriod || isHeldOpen())
        return;
    if (m_autoCollapse)
        m_autoCollapse->cancel();
    m_showPillContent = false;
    setExpanded(false);
}

// What the pill shows.

PillRow WorkSessionPill::row() const
{
    const FocusWarnings warnings = m_source.warnings();
    // A distraction warning without a source name has nothing to show in its row, so the choice
    // moves on to the idle warning, the banner and then the normal row.
    if (warnings.isShowingDistractionWarning && !warnings.distractionSourceName.isEmpty())
        return PillRow::distractionWarning;
    if (warnings.isShowingIdleWarning)
        return PillRow::idleWarning;
    if (m_banner)
        return m_banner->kind == BannerKind::distraction ? PillRow::distractionBanner : PillRow::notificationBanner;
    return PillRow::normal;
}

PillTone WorkSessionPill::tone() const
{
    // A warning is orange while its countdown runs and red once it reaches zero: 3 gives orange, 0
    // gives red. Warnings come before banners here as in row().
    const FocusWarnings warnings = m_source.warnings();
    if (warnings.isShowingDistractionWarning)
        return warnings.distractionCountdown > 0 ? PillTone::orange : PillTone::red;
    if (warnings.isShowingIdleWarning)
        return warnings.idleCountdown > 0 ? PillTone::orange : PillTone::red;
    if (m_banner)
        return m_banner->kind == BannerKind::distraction ? PillTone::red : PillTone::blue;
    return PillTone::neutral;
}

// Open with a measured width of 260, the frame is 260 by 44 with radius 22. A notification banner
// measured at 96 makes it 96 high with radius 20. An open queue overrides both: the width becomes
// at least 320, the height follows the number of remaining rows and the radius is 16.
PillFrame WorkSessionPill::frame() const
{
    const bool notificationBanner = m_banner && m_banner->kind == BannerKind::notification;
    PillFrame frame;
    frame.width = m_isExpanded ? m_measuredContentWidth : collapsedSize;
    frame.height = m_isExpanded && notificationBanner ? std::max(bannerHeight, m_measuredBannerHeight) : collapsedSize;
    frame.radius = notificationBanner ? 20 : 22;
    if (m_isQueueExpanded) {
        frame.width = std::max(queueWidth, frame.width);
        frame.height = queue::panelHeight(remainingQueue().size());
        frame.radius = 16;
    }
    return frame;
}

// Adds up what lies beneath the stop control. With no queue or notification banner and a dock of
// 70, that is 44 + 36 + 70 = 150. The heights have to match those in frame(), or the control would
// overlap the open pill or float away from it.
double WorkSessionPill::stopControlBottom() const
{
    double below = collapsedSize;
    if (m_isQueueExpanded)
        below = queue::panelHeight(remainingQueue().size());
    else if (m_banner && m_banner->kind == BannerKind::notification)
        below = std::max(bannerHeight, m_measuredBannerHeight);
    return below + 36 + dockInset();
}

// For a layer 900 high with a menu bar of 24 and a dock of 70, this gives 900 - 34 - 80 - 70 =
// 716. In a full-screen space both bars drop out and it gives 900 - 10 - 80 = 810.
double WorkSessionPill::tallestFrame(double layerHeight) const
{
    // The stop control keeps its place above the pill, clear of the screen's top.
    const double top = m_window.isInFullScreenSpace() ? 10 : m_window.menuBarHeight() + 10;
    return layerHeight - top - (36 + collapsedSize) - dockInset();
}

double WorkSessionPill::dockInset() const
{
    return m_window.isInFullScreenSpace() ? 0 : m_window.dockHeight();
}

// Returns a reference to the cached list, which a later call may refill. Copy it if it has to last
// beyond the next change of tasks or day.
const QList<Item> &WorkSessionPill::sessionTaskQueue() const
{
    // A list shared with the one kept here has not changed since: any change
    // to it would have made it a list of its own.
    const QList<Item> tasks = m_source.tasks();
    const QDateTime now = m_clock.now();
    const QDate today = now.toTimeZone(m_zone).date();
    // Comparing addresses avoids comparing the tasks one by one on each tick. The day starts out
    // null and differs from any real date, so the first call builds the queue.
    if (today != m_queueDay || tasks.constData() != m_queueTasks.constData() || tasks.size() != m_queueTasks.size()) {
        m_queue = wenu::sessionTaskQueue(tasks, now, m_zone);
        m_queueTasks = tasks;
        m_queueDay = today;
    }
    return m_queue;
}

QList<Item> WorkSessionPill::remainingQueue() const
{
    return wenu::remainingQueue(sessionTaskQueue());
}

QueueProgress WorkSessionPill::progress() const
{
    return queueProgress(sessionTaskQueue());
}

// While a distraction or idleness is active, the time spoken is how long that has lasted;
// otherwise it is the session's elapsed time.
QString WorkSessionPill::spokenRow() const
{
    const FocusWarnings warnings = m_source.warnings();
    const QString clock = formatElapsedClock(m_source.elapsed());
    switch (row()) {
    case PillRow::distractionWarning:
        // The texts go in with a single arg call, so a percent sign inside the source name is not
        // taken for a placeholder.
        return QStringLiteral("%1, %2 — %3")
            .arg(formatElapsedClock(warnings.isActivelyDistracted ? warnings.currentDistractionDuration
                                                                  : m_source.elapsed()),
                 warnings.distractionSourceName,
                 warningStatusText(warnings.distractionCountdown, warnings.isActivelyDistracted));
    case PillRow::idleWarning:
        return QStringLiteral("%1, Idle — %2")
            .arg(formatElapsedClock(warnings.isActivelyIdle ? warnings.currentIdleDuration : m_source.elapsed()),
                 warningStatusText(warnings.idleCountdown, warnings.isActivelyIdle));
    case PillRow::distractionBanner:
    // Reading the banner without a test is sound here because row() returns these two values only
    // when one is set.
    case PillRow::notificationBanner: return clock + QStringLiteral(", ") + m_banner->message;
    case PillRow::normal: break;
    }
    const QueueProgress done = progress();
    const QString task =
        m_displayedTask ? shownTaskName(m_displayedTask->name) : QStringLiteral("All done. Great job!");
    // The second percent sign after the third placeholder is plain text: a value of 40 is spoken
    // as 40%.
    return QStringLiteral("%1, %2, %3%, %4")
        .arg(clock, task)
        .arg(done.percent())
        .arg(formatTimeLeft(done.minutesLeft()));
}

// The current task.

void WorkSessionPill::onTasksChanged()
{
    const QList<Item> tasks = m_source.tasks();
    // A signal that brings an equal list stops here, with no repaint and no update of the window.
    if (tasks == m_lastTasks)
        return;
    m_lastTasks = tasks;
    updateDisplayedTask(false);
    // The panel's height depends on how many tasks remain, so the window needs it again while the
    // panel is open.
    if (m_isQueueExpanded)
        pushQueueToWindow();
    Q_EMIT changed();
}

// Decides which task the pill shows. Without force it keeps to the same task by id, so another
// task moving ahead in the queue does not replace it, while an edit such as a new name is taken
// over.
void WorkSessionPill::updateDisplayedTask(bool force)
{
    const QList<Item> &queue = sessionTaskQueue();
    const std::optional<Item> next = firstUnfinished(queue);
    if (force || !m_displayedTask) {
        m_displayedTask = next;
        return;
    }
    // The running completion replaces the task itself once its animation is over.
    if (m_isCompletingTask)
        return;
    // The kept copy is read afresh: a task completed, deleted or moved to another day elsewhere gives way.
    const auto current =
        std::find_if(queue.cbegin(), queue.cend(), [this](const Item &item) { return item.id == m_displayedTask->id; });
    if (current == queue.cend() || current->complete)
        m_displayedTask = next;
    else
        m_displayedTask = *current;
}

void WorkSessionPill::resetTaskAnimationState()
{
    m_fadeOutTask = false;
    m_checkboxChecked = false;
}

void WorkSessionPill::completeCurrentTask()
{
    if (m_isCompletingTask || !m_displayedTask)
        return;
    // Set before the source is told: should it signal tasksChanged during the call,
    // updateDisplayedTask then leaves the ticked task in place for its animation.
    m_isCompletingTask = true;
    m_checkboxChecked = true;
    m_source.recordTaskInSession(*m_displayedTask);
    after(taskFadeOut, [this] { m_fadeOutTask = true; });
    // The force argument is needed because the completing flag is still set here and would
    // otherwise keep the old task. After 600 ms the next task appears with its checkbox and fade
    // reset.
    after(nextTask, [this] {
        updateDisplayedTask(true);
        resetTaskAnimationState();
        m_isCompletingTask = false;
    });
    Q_EMIT changed();
}

// The stop control.

void WorkSessionPill::endSessionFromPill()
{
    m_showPillContent = false;
    m_showStopButton = false;
    m_stopButtonCanHover = false;
    m_isHoveringStopArea = false;
    m_isHoveringQueueIcon = false;
    setQueueExpanded(false);
    // The method goes on using the pill after this call, so the end of the session must not delete
    // the pill inside it.
    m_source.endWorkSession();
    setExpanded(false);
    after(slideOutAfterEnd, [this] { m_hasSlidIn = false; });
    // The close outlives the pill: the session's end takes the pill away first.
    if (m_onClose)
        m_clock.singleShot(slideOutAfterEnd + closeAfterSlideOut, nullptr, m_onClose);
    Q_EMIT changed();
}

void WorkSessionPill::handleStopHover(std::optional<double> x, double width)
{
    if (x) {
        m_isHoveringStopArea = true;
        // The place is kept as a fraction: x of 30 in a width of 120 gives 0.25, and 130 is held
        // at 1. A width of zero would divide by zero, so the middle is used.
        m_stopButtonHoverPosition = width > 0 ? std::clamp(*x / width, 0.0, 1.0) : 0.5;
        if (m_stopButtonCanHover) {
            m_isStopHovering = true;
            expandPill();
        }
    } else {
        m_isHoveringStopArea = false;
        // A pointer leaving before the control accepts hover never counted as hovering it, so no
        // close is scheduled for it.
        if (m_stopButtonCanHover) {
            m_isStopHovering = false;
            scheduleAutoCollapse();
        }
    }
    Q_EMIT changed();
}

// An unchanged width ends here, so a widget that measures again after each changed does not loop.
// The window gets at least 320 while the queue is open: a measured 260 is passed on as 320, and as
// 260 once it closes.
void WorkSessionPill::setMeasuredContentWidth(double width)
{
    if (m_measuredContentWidth == width)
        return;
    m_measuredContentWidth = width;
    m_window.setWorkSessionWidth(std::max(width, m_isQueueExpanded ? queueWidth : 0.0));
    Q_EMIT changed();
}

// The height is not sent from here; it reaches the window through changed and pushHeightToWindow.
void WorkSessionPill::setMeasuredBannerHeight(double height)
{
    if (m_measuredBannerHeight == height)
        return;
    m_measuredBannerHeight = height;
    Q_EMIT changed();
}

// Zero is passed while the pill is closed and while the queue is open; the queue's height goes to
// the window by pushQueueToWindow instead.
void WorkSessionPill::pushHeightToWindow()
{
    // The window takes the pointer over the pill as drawn, a tall banner too.
    m_window.setWorkSessionHeight(m_isExpanded && !m_isQueueExpanded ? frame().height : 0);
}

void WorkSessionPill::setHoverPosition(double fraction)
{
    m_hoverPosition = std::clamp(fraction, 0.0, 1.0);
    Q_EMIT changed();
}

// Banners and warnings.

void WorkSessionPill::showBanner(const QString &message, BannerKind kind)
{
    // A newer banner replaces the current one and gets its full four seconds; the old timer would
    // cut it short.
    if (m_bannerTimer)
        m_bannerTimer->cancel();
    // Set before expandPill, whose changed signal is what makes the widget read the new banner.
    m_banner = PillBanner{message, kind};
    expandPill();
    m_bannerTimer = m_clock.singleShot(bannerLifetime, this, [this] { dismissBanner(); });
}

void WorkSessionPill::dismissBanner()
{
    // Held open, the pill shows the row the banner covered at once.
    if (isHeldOpen()) {
        m_banner.reset();
        Q_EMIT changed();
        return;
    }
    // The content is hidden first and the banner removed 100 ms later, so its text stays in place
    // while it fades instead of giving way to the row beneath.
    m_showPillContent = false;
    Q_EMIT changed();
    after(bannerFade, [this] {
        m_banner.reset();
        // Asked again because a warning or the keyboard may have arrived during the fade. The pill
        // then stays open and its content, hidden for the fade, is brought back.
        if (isHeldOpen())
            m_showPillContent = m_isExpanded && m_hasSlidIn;
        else
            setExpanded(false);
    });
}

// Only the last message is shown: a jump from 2 to 5 entries makes one banner. An emptied list
// shows none but still resets the count, so the next entry is noticed.
void WorkSessionPill::onNotificationsChanged()
{
    const QList<SessionNotification> notifications = m_source.notifications();
    if (std::exchange(m_notificationCount, notifications.size()) == notifications.size())
        return;
    if (!notifications.isEmpty())
        showBanner(notifications.last().message, BannerKind::notification);
    Q_EMIT changed();
}

void WorkSessionPill::onDistractionsChanged()
{
    const QList<WorkSessionDistraction> distractions = m_source.distractions();
    // The count is updated before the warnings are looked at, so a distraction added during a
    // warning is passed over for good and does not turn up as a banner afterwards.
    if (std::exchange(m_distractionCount, distractions.size()) == distractions.size())
        return;
    const FocusWarnings warnings = m_source.warnings();
    if (!warnings.isShowingDistractionWarning && !warnings.isShowingIdleWarning && !distractions.isEmpty())
        showBanner(distractions.last().description, BannerKind::distraction);
    Q_EMIT changed();
}

void WorkSessionPill::onWarningsChanged()
{
    const FocusWarnings warnings = m_source.warnings();
    // Each flag is compared with its stored value, so only a change acts. When a distraction
    // warning gives way to an idle one in the same signal, the first pass tries to close the pill,
    // isHeldOpen sees the idle warning and keeps it open, and the second pass expands it.
    for (auto [shown, now] : {std::pair{&m_distractionWarning, warnings.isShowingDistractionWarning},
                              std::pair{&m_idleWarning, warnings.isShowingIdleWarning}}) {
        if (std::exchange(*shown, now) == now)
            continue;
        if (now)
            expandPill();
        else if (!m_banner)
            collapseAfterWarning();
    }
    Q_EMIT changed();
}

// The queue panel.

void WorkSessionPill::setQueueExpanded(bool expanded)
{
    if (m_isQueueExpanded == expanded)
        return;
    m_isQueueExpanded = expanded;
    pushQueueToWindow();
}

void WorkSessionPill::pushQueueToWindow()
{
    m_window.setWorkSessionWidth(std::max(m_measuredContentWidth, m_isQueueExpanded ? queueWidth : 0.0));
    m_window.setWorkSessionQueue(m_isQueueExpanded,
                                 m_isQueueExpanded ? queue::panelHeight(remainingQueue().size()) : 0.0);
}

void WorkSessionPill::handleQueueIconHover(bool inside)
{
    m_isHoveringQueueIcon = inside;
    if (inside) {
        cancelQueueCollapse();
        setQueueExpanded(true);
    } else {
        // The half second gives the pointer time to cross from the icon to the panel, whose own
        // hover report then cancels the close.
        scheduleQueueCollapse();
    }
    Q_EMIT changed();
}

void WorkSessionPill::handleQueuePanelHover(bool inside)
{
    m_isHoveringQueuePanel = inside;
    if (inside)
        cancelQueueCollapse();
    else
        scheduleQueueCollapse();
    Q_EMIT changed();
}

void WorkSessionPill::toggleQueue()
{
    // Without this, a close still pending from an earlier hover could shut the queue just after it
    // was opened.
    cancelQueueCollapse();
    // A pointer on the icon opened the queue as it arrived: its click leaves it open.
    setQueueExpanded(m_isHoveringQueueIcon || !m_isQueueExpanded);
    Q_EMIT changed();
}

void WorkSessionPill::cancelQueueCollapse()
{
    if (m_queueCollapse)
        m_queueCollapse->cancel();
    m_queueCollapse.reset();
}

void WorkSessionPill::scheduleQueueCollapse()
{
    cancelQueueCollapse();
    m_queueCollapse = m_clock.singleShot(queueCollapseDelay, this, [this] {
        // Both hover flags are read when the timer fires, so being on either the icon or the panel
        // keeps the queue open.
        if (!m_isHoveringQueueIcon && !m_isHoveringQueuePanel && m_isQueueExpanded) {
            setQueueExpanded(false);
            Q_EMIT changed();
        }
    });
}

// A row clears the hover only if it still holds it. When the pointer goes from A to B and B's
// entry is reported before A's exit, B stays marked.
void WorkSessionPill::handleQueueRowHover(const QString &taskId, bool inside)
{
    if (inside)
        m_queueTaskHoveredId = taskId;
    else if (m_queueTaskHoveredId == taskId)
        m_queueTaskHoveredId.reset();
    Q_EMIT changed();
}

double WorkSessionPill::queueRowOffset(int index) const
{
    const QList<Item> remaining = remainingQueue();
    // The range is tested before the row is read, as the queue may have shrunk since the widget
    // drew it. Without a drag the id is unset and matches no row.
    const bool dragged = index >= 0 && index < remaining.size() && remaining.at(index).id == m_draggingQueueTaskId;
    return dragged ? m_queueDragOffset : queue::rowOffset(index, false, m_queueDragSourceIndex, m_queueDragTargetIndex);
}

void WorkSessionPill::handleQueueDragChanged(const QString &taskId, int index, double translation)
{
    // Only the first report of a drag sets its task and starting row; later ones move the offset
    // and the target.
    if (!m_draggingQueueTaskId) {
        m_draggingQueueTaskId = taskId;
        m_queueDragSourceIndex = index;
        m_queueDragTargetIndex = index;
    }
    // Assigned, not added up: translation is the whole distance since the drag began.
    m_queueDragOffset = translation;
    m_queueDragTargetIndex = queue::dragTarget(translation, index, remainingQueue().size());
    Q_EMIT changed();
}

void WorkSessionPill::handleQueueDragEnded()
{
    // Copied first, because resetQueueDrag clears both, and it has to run even when the drop moves
    // nothing.
    const std::optional<int> source = m_queueDragSourceIndex;
    const std::optional<int> target = m_queueDragTargetIndex;
    resetQueueDrag();
    const QList<Item> remaining = remainingQueue();
    // The queue may have shrunk during the drag, so the starting row is checked against the list
    // as it is now.
    if (source && target && *source != *target && *source < remaining.size()) {
        // The task list orders every task: the queue position becomes the place of the task standing there.
        if (const std::optional<qint64> index = queue::fullListIndex(m_source.tasks(), remaining, *target))
            reorder(remaining.at(*source).id, *index);
    }
    Q_EMIT changed();
}

void WorkSessionPill::moveQueueTask(int index, int by)
{
    const QList<Item> remaining = remainingQueue();
    const int target = index + by;
    // Moves do not wrap around: row 0 moved by -1 has target -1 and stays put, while row 1 of 3
    // moved by 1 goes to 2.
    if (by == 0 || index < 0 || index >= remaining.size() || target < 0 || target >= remaining.size())
        return;
    if (const std::optional<qint64> full = queue::fullListIndex(m_source.tasks(), remaining, target))
        reorder(remaining.at(index).id, *full);
}

// The id is taken by value because the coroutine outlasts the caller's string. Callers drop the
// returned task; QCoro starts it at once and lets it finish regardless.
QCoro::Task<> WorkSessionPill::reorder(QString taskId, qint64 index)
{
    const QPointer<WorkSessionPill> self(this);
    co_await m_source.reorderTasks(std::move(taskId), index);
    // The pill may be deleted while the source is at work, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    // The first unfinished task becomes the current one, so a row dropped at the top is shown at
    // once. updateDisplayedTask alone would keep the earlier task, which is still in the queue.
    if (const std::optional<Item> first = firstUnfinished(sessionTaskQueue()))
        m_displayedTask = first;
    Q_EMIT changed();
}

void WorkSessionPill::resetQueueDrag()
{
    m_queueDragOffset = 0;
    m_draggingQueueTaskId.reset();
    m_queueDragSourceIndex.reset();
    m_queueDragTargetIndex.reset();
}

} // namespace wenu
