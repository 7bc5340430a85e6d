// CPU share and wake-ups per second of the application state's running work
// session while nothing changes: the session state with its one-second timer
// and milestones, the focus feature with its idle check and the X11 activation
// and input listeners, and the session's pill on screen over the session's
// tasks, under a private Xvfb with a neutral application in front. The
// backend answers at once from memory.
// The person moves the pointer every 20 s, so that the idle warning stays away.
// Usage: work_session_bench [seconds, default 60] [--open: the pointer keeps the pill open]
// The first-minute milestone opens the pill with a banner 60 s into the
// session, about 55 s into the measurement: measure 50 s to see a quiet pill.
#include "QuietDesktop.h"
#include "QuietLoadMeter.h"

#include "base/SystemClock.h"
#include "panel/ports/WindowSync.h"
#include "platform/LinuxPlatform.h"
#include "platform/fake/FakeUserDefaults.h"
#include "screens/worksession/AppSessionSource.h"
#include "screens/worksession/PillView.h"
#include "screens/worksession/WorkSessionPill.h"
#include "state/focus/FocusState.h"
#include "state/tasks/TaskState.h"
#include "state/worksession/StoredDistractionRows.h"
#include "state/worksession/WorkSessionState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

#include <cstdio>

using namespace wenu;

namespace {

// Every write succeeds at once; nothing is kept.
class InstantSessionStore final : public WorkSessionStore
{
public:
    explicit InstantSessionStore(Clock &clock)
        : m_clock(clock)
    { }

    QCoro::Task<ServiceResult<WorkSession>> createWorkSession(std::optional<QString> name) override
    {
        co_return WorkSession{
            QStringLiteral("bench"), QStringLiteral("user"), name, m_clock.now(), {}, {}, m_clock.now(), {}};
    }
    QCoro::Task<ServiceResult<WorkSession>> updateWorkSession(QString id, std::optional<QString> name,
                                                              std::optional<QDateTime> endTime,
                                                              std::optional<qint64> durationSeconds) override
    {
        co_return WorkSession{id,      QStringLiteral("user"), name,          m_clock.now(),
                              endTime, durationSeconds,        m_clock.now(), {}};
    }
    QCoro::Task<ServiceResult<Done>> deleteWorkSession(QString) override { co_return Done{}; }
    QCoro::Task<ServiceResult<WorkSessionTask>> createWorkSessionTask(QString sessionId, QString itemId,
                                                                      qint64 durationSeconds) override
    {
        co_return WorkSessionTask{QStringLiteral("task"), sessionId,     itemId, durationSeconds,
                                  m_clock.now(),          m_clock.now(), {}};
    }
    QCoro::Task<ServiceResult<WorkSessionDistraction>>
    createWorkSessionDistraction(QString sessionId, QString description, qint64 timestampSeconds,
                                 std::optional<qint64> durationSeconds) override
    {
        ++distractions;
        co_return WorkSessionDistraction{QStringLiteral("row-%1").arg(distractions),
                                         sessionId,
                                         description,
                                         timestampSeconds,
                                         durationSeconds,
                                         m_clock.now()};
    }
    QCoro::Task<ServiceResult<WorkSessionDistraction>> updateDistractionDuration(QString distractionId,
                                                                                 qint64 durationSeconds) override
    {
        co_return WorkSessionDistraction{distractionId, QStringLiteral("bench"), {}, 0, durationSeconds, m_clock.now()};
    }
    QCoro::Task<ServiceResult<WorkSessionNotification>>
    createWorkSessionNotification(QString sessionId, QString message, qint64 timestampSeconds) override
    {
        co_return WorkSessionNotification{QStringLiteral("note"), sessionId, message, timestampSeconds, m_clock.now()};
    }
    QCoro::Task<ServiceResult<QList<WorkSession>>> fetchTodaysWorkSessions() override
    {
        co_return QList<WorkSession>{};
    }
    QCoro::Task<ServiceResult<std::optional<WorkSession>>> fetchWorkSession(QString) override
    {
        co_return std::optional<WorkSession>();
    }
    QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>> fetchWorkSessionHistory(std::optional<qint64>) override
    {
        co_return QList<WorkSessionWithDetails>{};
    }
    QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>> fetchWorkSessionsStartedBetween(QDateTime,
                                                                                              QDateTime) override
    {
        co_return QList<WorkSessionWithDetails>{};
    }

    int distractions = 0;

private:
    Clock &m_clock;
};

// Today's three tasks; no write is expected while nothing happens.
class InstantItemStore final : public ItemStore
{
public:
    explicit InstantItemStore(Clock &clock)
        : m_clock(clock)
    { }

    QCoro::Task<ServiceResult<QList<Item>>> fetchItems() override
    {
        QList<Item> items;
        for (const char *name : {"Write the weekly review", "Call the dentist", "Plan the sprint"}) {
            Item item{};
            item.id = QString::fromUtf8(name);
            item.name = item.id;
            item.calendarDate = m_clock.now();
            item.expectedMinutes = 30;
            items << item;
        }
        co_return items;
    }
    QCoro::Task<ServiceResult<std::optional<Item>>> fetchItem(QString) override { co_return unused(); }
    QCoro::Task<ServiceResult<Item>> createItem(ItemInput) override { co_return unused(); }
    QCoro::Task<ServiceResult<Item>> updateItem(QString, ItemInput) override { co_return unused(); }
    QCoro::Task<ServiceResult<Done>> deleteItem(QString) override { co_return unused(); }
    QCoro::Task<ServiceResult<Done>> updateItemSortIndex(QString, qint64) override { co_return unused(); }
    QCoro::Task<ServiceResult<Done>> updateItemSortIndexes(QList<Item>) override { co_return unused(); }
    QCoro::Task<ServiceResult<Item>> toggleItemComplete(QString, bool) override { co_return unused(); }
    QCoro::Task<ServiceResult<Item>> createRecurringCompletion(Item, QDateTime) override { co_return unused(); }
    QCoro::Task<ServiceResult<QList<Item>>> fetchSubtasks(QString) override { co_return unused(); }
    QCoro::Task<ServiceResult<Item>> createSubtask(SubtaskInput) override { co_return unused(); }

private:
    static ServiceError unused() { return ServiceError::cancelled(); }

    Clock &m_clock;
};

// The focus feature around the session, as the application state wires it; the
// task list and the panel are not part of this measurement.
class FocusOnlyEnvironment final : public SessionEnvironment
{
public:
    FocusState *focus = nullptr;

    void startTracking() override { focus->startAppTracking(); }
    void stopTracking() override { focus->stopTracking(); }
    QCoro::Task<> endActiveDistraction() override { return focus->distraction().endActiveDistraction(); }
    QCoro::Task<> endIdleDistraction() override { return focus->idle().endIdleDistraction(); }
    void forgetOpenRows() override { focus->forgetOpenRows(); }
    SessionOpenRows openRows() const override { return {}; }
    QCoro::Task<> completeTask(QString) override { co_return; }
    QCoro::Task<> refreshTasks() override { co_return; }
    QCoro::Task<> refreshTodaysWork() override { co_return; }
    void closePanel() override { }
    void hideSessionSummary() override { }
};

} // namespace

int main(int argc, char **argv)
{
    bench::QuietDesktop desktop;
    if (!desktop.start())
        return 1;
    // The pill is drawn on the private display, like the program's.
    qputenv("DISPLAY", desktop.displayName());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int seconds = bench::measuredSeconds(argc, argv);
    const bool pointerOnPill = app.arguments().contains(QStringLiteral("--open"));

    SystemClock clock;
    LinuxPlatform platform(clock, desktop.displayName());
    // The user's own focus settings stay untouched.
    FakeUserDefaults defaults;
    const FocusPlatform layers{platform.workspace(),
                               platform.catalog(),
                               platform.idleTime(),
                               platform.inputActivity(),
                               platform.browserAddresses(),
                               platform.accessibilityTrust(),
                               defaults};
    InstantSessionStore store(clock);
    FocusOnlyEnvironment environment;
    QString lastError;
    const StateContext context{clock, [&lastError](const QString &message) { lastError = message; }};
    WorkSessionState sessions(store, environment, context);
    StoredDistractionRows rows(store);
    FocusState focus(layers, sessions, rows, clock);
    environment.focus = &focus;
    InstantItemStore items(clock);
    TaskState tasks(items, context);
    tasks.refreshTasks();

    // The pill as the panel's window shows it, over the whole screen.
    AppSessionSource source(tasks, sessions, focus);
    panel::WindowSync window;
    WorkSessionPill pill(
        source, window, [] {}, clock);
    QWidget overlay;
    overlay.setAttribute(Qt::WA_TranslucentBackground);
    overlay.setGeometry(QGuiApplication::primaryScreen()->geometry());
    PillView view(pill, &overlay);
    view.resize(overlay.size());
    overlay.show();
    window.setIsHoveringWorkSession(pointerOnPill);
    // A person at work: the pointer moves in the screen's top-right corner now and then.
    bool nudged = false;
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [&desktop, &overlay, &nudged] {
        nudged = !nudged;
        desktop.movePointer(overlay.width() - 1 - int(nudged), 0);
    });
    person.start(20000);
    // The pill rises, opens and closes again within its first three seconds.
    QElapsedTimer opening;
    opening.start();
    while (opening.elapsed() < 3500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);

    sessions.startWorkSession();
    if (!sessions.isWorkSessionActive()) {
        std::fprintf(stderr, "the session did not start: %s\n", qPrintable(lastError));
        return 1;
    }
    bench::measureQuietLoad(seconds).print(pointerOnPill ? "a work session running, its pill open under the pointer"
                                                         : "a work session running, its pill shown and closed");
    std::printf("pill_open=%d row=%s\n", int(pill.isExpanded()), qPrintable(pill.spokenRow()));
    std::printf("session_seconds=%lld milestones=%lld distraction_rows=%d idle=%d\n",
                static_cast<long long>(sessions.workSessionElapsed()),
                static_cast<long long>(sessions.sessionNotifications().size()), store.distractions,
                int(focus.idle().isActivelyIdle()));
    sessions.endWorkSession();
    return 0;
}
