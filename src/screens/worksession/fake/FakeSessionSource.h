/*
 * Implements the session interface on member fields, with getters that return what was last
 * stored. Setters store first and emit afterwards, so a slot that reads back sees the new value,
 * and they emit even when nothing changed. Actions append a line to calls; apart from renaming and
 * resetting they leave the fields alone, so a test sets the resulting state itself.
 */
#pragma once

#include "screens/worksession/SessionSource.h"

#include <QCoro/QCoroSignal>
#include <QStringList>

namespace wenu {

// A session held in plain fields, for tests, the gallery and the benchmarks:
// each setter signals like the application state, and every action is
// recorded. A reorder waits until finishReorder() when holdReorders is set.
class FakeSessionSource : public SessionSource
{
    Q_OBJECT

public:
    QList<Item> tasks() const override { return m_tasks; }
    qint64 elapsed() const override { return m_elapsed; }
    std::optional<WorkSession> activeWorkSession() const override { return m_session; }
    QString workSessionName() const override { return m_name; }
    void setWorkSessionName(const QString &name) override
    {
        calls << QStringLiteral("name:") + name;
        m_name = name;
        Q_EMIT sessionChanged();
    }
    QList<SessionCompletedTask> completedTasks() const override { return m_completed; }
    QList<WorkSessionDistraction> distractions() const override { return m_distractions; }
    QList<SessionNotification> notifications() const override { return m_notifications; }
    FocusWarnings warnings() const override { return m_warnings; }

    QCoro::Task<> recordTaskInSession(Item item) override
    {
        calls << QStringLiteral("record:") + item.id;
        co_return;
    }
    QCoro::Task<> endWorkSession() override
    {
        // The session stays active after this: activeWorkSession() keeps its value until
        // setSession() or resetWorkSessionState() changes it.
        calls << QStringLiteral("end");
        co_return;
    }
    QCoro::Task<> reorderTasks(QString taskId, qint64 newIndex) override
    {
        // Moving task "a" to index 2 is recorded as "reorder:a:2"; the list from tasks() keeps its
        // order. Recording comes before the wait, so a held call is already visible.
        calls << QStringLiteral("reorder:%1:%2").arg(taskId).arg(newIndex);
        if (holdReorders)
            co_await qCoro(this, &FakeSessionSource::reorderFinished);
    }
    QCoro::Task<> saveSessionName() override
    {
        calls << QStringLiteral("save:") + m_name;
        co_return;
    }
    void resetWorkSessionState() override
    {
        calls << QStringLiteral("reset");
        // Both fields are cleared before the one signal, so a listener never sees the name without
        // the session gone too. Tasks, elapsed time and the other lists keep their values.
        m_name.clear();
        m_session.reset();
        Q_EMIT sessionChanged();
    }

    void setTasks(const QList<Item> &tasks)
    {
        m_tasks = tasks;
        Q_EMIT tasksChanged();
    }
    void setElapsed(qint64 elapsed)
    {
        m_elapsed = elapsed;
        Q_EMIT elapsedChanged();
    }
    void setSession(const std::optional<WorkSession> &session)
    {
        m_session = session;
        Q_EMIT sessionChanged();
    }
    void setCompleted(const QList<SessionCompletedTask> &completed)
    {
        m_completed = completed;
        Q_EMIT completedTasksChanged();
    }
    void setDistractions(const QList<WorkSessionDistraction> &distractions)
    {
        m_distractions = distractions;
        Q_EMIT distractionsChanged();
    }
    void addNotification(const QString &message)
    {
        // The id is the count before the append, so the first is "0" and the second "1". The entry
        // takes the current elapsed value, so call setElapsed() first when that matters.
        m_notifications << SessionNotification{QString::number(m_notifications.size()), m_elapsed, message};
        Q_EMIT notificationsChanged();
    }
    void setWarnings(const FocusWarnings &warnings)
    {
        m_warnings = warnings;
        Q_EMIT warningsChanged();
    }
    void finishReorder() { Q_EMIT reorderFinished(); }

    QStringList calls;
    // Read once, when reorderTasks() is called: clearing it later does not release a reorder that
    // is already waiting.
    bool holdReorders = false;

Q_SIGNALS:
    void reorderFinished();

private:
    QList<Item> m_tasks;
    qint64 m_elapsed = 0;
    std::optional<WorkSession> m_session;
    QString m_name;
    QList<SessionCompletedTask> m_completed;
    QList<WorkSessionDistraction> m_distractions;
    QList<SessionNotification> m_notifications;
    FocusWarnings m_warnings;
};

} // namespace wenu
