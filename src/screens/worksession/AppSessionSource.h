/*
 * Declares the session source that is backed by the application's live state. It overrides the
 * reads and commands of SessionSource and adds no interface beyond its constructor, so users can
 * work with the base class alone.
 */
#pragma once

#include "screens/worksession/SessionSource.h"

namespace wenu {

// Forward declarations are enough, as the header only names these types as references.
class FocusState;
class TaskState;
class WorkSessionState;

// The session as the application state holds it: its task, work-session and
// focus features.
class AppSessionSource : public SessionSource
{
    Q_OBJECT

public:
    // The features must outlive the source.
    AppSessionSource(TaskState &tasks, WorkSessionState &session, FocusState &focus, QObject *parent = nullptr);

    QList<Item> tasks() const override;
    qint64 elapsed() const override;
    std::optional<WorkSession> activeWorkSession() const override;
    QString workSessionName() const override;
    void setWorkSessionName(const QString &name) override;
    QList<SessionCompletedTask> completedTasks() const override;
    QList<WorkSessionDistraction> distractions() const override;
    QList<SessionNotification> notifications() const override;
    FocusWarnings warnings() const override;

    QCoro::Task<> recordTaskInSession(Item item) override;
    QCoro::Task<> endWorkSession() override;
    QCoro::Task<> reorderTasks(QString taskId, qint64 newIndex) override;
    QCoro::Task<> saveSessionName() override;
    void resetWorkSessionState() override;

private:
    // Borrowed, not owned. As references they can't be null or be pointed at another object later.
    TaskState &m_tasks;
    WorkSessionState &m_session;
    FocusState &m_focus;
};

} // namespace wenu
