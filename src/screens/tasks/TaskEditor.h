#pragma once

#include "base/Clock.h"
#include "screens/tasks/SubtaskList.h"
#include "screens/tasks/TaskEditorForm.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

namespace wenu {

class ProjectState;
class TaskState;

// The logic of the task editor drawer: the form for a new item or one being
// edited, refilled at every opening and kept while the drawer slides out; the
// project picker's list, from the project state; the subtasks; and the writes
// through the task state, each of whose buttons is off while it runs. The
// drawer closes only when a write was stored, and only the opening that wrote
// (the host does that); a refused one keeps what the user typed. Main thread only.
class TaskEditor : public QObject
{
    Q_OBJECT

public:
    struct Host
    {
        // Closes the drawer and forgets a preselected project.
        std::function<void()> close;
        // Closes the drawer after a deletion; a preselected project stays.
        std::function<void()> closeAfterDeletion;
        // Closes the drawer and opens it again on this item.
        std::function<void(const Item &)> reopenOn;
    };

    // The states must outlive the editor.
    TaskEditor(TaskState &tasks, ProjectState &projects, Host host, Clock &clock = Clock::current(),
               QObject *parent = nullptr);

    // What the drawer column shows: whether the drawer is open, the item to
    // edit (none: a new one) and the project to preselect for a new one.
    void present(bool isPresented, const std::optional<Item> &task, const std::optional<Project> &preselected);

    bool isPresented() const { return m_isPresented; }
    // The item the drawer shows; kept while it slides out.
    const std::optional<Item> &displayedTask() const { return m_displayed; }
    const TaskEditorForm &form() const { return m_form; }
    const QList<Project> &projects() const;
    SubtaskList &subtasks() { return m_subtasks; }
    const SubtaskList &subtasks() const { return m_subtasks; }

    QString title() const;
    QString submitLabel() const;
    bool showsDelete() const { return m_displayed.has_value(); }
    bool showsDueDate() const { return !m_form.isRecurring; }
    // A subtask is edited with a link to its parent, when the parent is listed.
    std::optional<Item> parentTask() const;
    // Only a plain task that is no subtask has subtasks.
    bool showsSubtasks() const;
    bool isSubmitting() const { return m_isSubmitting; }
    bool isDeleting() const { return m_isDeleting; }
    bool canSubmit() const { return !m_isSubmitting && !m_isDeleting; }
    bool canDelete() const { return showsDelete() && !m_isSubmitting && !m_isDeleting; }

    void setName(const QString &name);
    void setNotes(const QString &notes);
    void setType(ItemType type);
    void setPriority(Priority priority);
    void setDueDate(const QDateTime &date);
    void setEstimate(const QString &estimate);
    // The user's pick in the project picker; none is "No Project".
    void chooseProject(const std::optional<Project> &project);
    void setRecurring(bool recurring);
    void toggleRecurringDay(int day);

    void submit();
    void deleteTask();
    void close();
    void openParentTask();

Q_SIGNALS:
    void changed();
    // The form was filled afresh from an item or for a new one.
    void formRefilled();

private:
    void refill(const std::optional<Item> &task, const std::optional<Project> &preselected);
    // The project list changed: the form shows the item's project from it,
    // unless the user picked one since the form was filled.
    void projectsChanged();
    QCoro::Task<> store(ItemInput input, std::optional<Item> edited, quint64 filling);
    QCoro::Task<> remove(Item item, quint64 filling);
    // Whether the drawer still shows the filling a write started from.
    bool showsFilling(quint64 filling) const { return m_isPresented && filling == m_filling; }
    void formChanged();

    TaskState &m_tasks;
    ProjectState &m_projects;
    Host m_host;
    Clock &m_clock;
    bool m_isPresented = false;
    std::optional<Item> m_displayed;
    std::optional<Project> m_preselected;
    TaskEditorForm m_form;
    // The user picked in the project picker since the form was filled, so a
    // project list that arrives later leaves the pick alone.
    bool m_projectPicked = false;
    // Counts the fillings, so that a write closes only the drawer it was started from.
    quint64 m_filling = 0;
    bool m_isSubmitting = false;
    bool m_isDeleting = false;
    SubtaskList m_subtasks;
};

} // namespace wenu
