#pragma once

#include "model/Item.h"
#include "model/WorkSession.h"
#include "state/worksession/SessionCompletedTask.h"
#include "state/worksession/SessionNotification.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The focus guard's warnings as the pill shows them.
struct FocusWarnings
{
    bool isShowingDistractionWarning = false;
    qint64 distractionCountdown = 5;
    QString distractionSourceName;
    bool isActivelyDistracted = false;
    qint64 currentDistractionDuration = 0;
    bool isShowingIdleWarning = false;
    qint64 idleCountdown = 3;
    bool isActivelyIdle = false;
    qint64 currentIdleDuration = 0;

    bool operator==(const FocusWarnings &) const = default;
};

// What the work-session screens read of the running or just-ended session,
// and the actions they call. The actions never fail to their caller: the
// application state reports failures itself. Main thread only.
class SessionSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QList<Item> tasks() const = 0;
    virtual qint64 elapsed() const = 0;
    virtual std::optional<WorkSession> activeWorkSession() const = 0;
    virtual QString workSessionName() const = 0;
    virtual void setWorkSessionName(const QString &name) = 0;
    virtual QList<SessionCompletedTask> completedTasks() const = 0;
    virtual QList<WorkSessionDistraction> distractions() const = 0;
    virtual QList<SessionNotification> notifications() const = 0;
    virtual FocusWarnings warnings() const = 0;

    virtual QCoro::Task<> recordTaskInSession(Item item) = 0;
    virtual QCoro::Task<> endWorkSession() = 0;
    // newIndex is a position in tasks().
    virtual QCoro::Task<> reorderTasks(QString taskId, qint64 newIndex) = 0;
    virtual QCoro::Task<> saveSessionName() = 0;
    virtual void resetWorkSessionState() = 0;

Q_SIGNALS:
    void tasksChanged();
    void elapsedChanged();
    // The active row or the name.
    void sessionChanged();
    void completedTasksChanged();
    void distractionsChanged();
    void notificationsChanged();
    void warningsChanged();
};

} // namespace wenu
