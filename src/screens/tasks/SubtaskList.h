#pragma once

#include "model/Item.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace wenu {

class TaskState;

// The subtasks of the item open in the task editor: the list with its
// checkboxes and the inline form that adds one. Reads and writes through the
// task state, which reloads its list after a stored write, so the panel's list
// shows the change. A button that writes is off while its write runs; a
// refused write keeps the form and says why. Main thread only.
class SubtaskList : public QObject
{
    Q_OBJECT

public:
    // tasks must outlive the list.
    explicit SubtaskList(TaskState &tasks, QObject *parent = nullptr);

    // Shows the subtasks of another item (none: nothing), empty and loading
    // until its own load returns.
    void showParent(const std::optional<Item> &parent);
    // The editor's due date (a subtask is due on or before it) and chosen project.
    void setParentDueDate(const QDateTime &dueDate);
    void setChosenProjectId(const std::optional<QString> &projectId);

    const QList<Item> &subtasks() const { return m_subtasks; }
    bool isLoading() const { return m_isLoading; }
    // "(open/all)", or nothing while there are no subtasks.
    QString countText() const;
    std::optional<QString> errorText() const { return m_error; }

    bool isAddFormOpen() const { return m_isAddFormOpen; }
    // Opening starts the form afresh: no name, the editor's due date, 30 minutes, medium.
    void toggleAddForm();
    const QString &newName() const { return m_newName; }
    const QDateTime &newDueDate() const { return m_newDueDate; }
    const QString &newEstimate() const { return m_newEstimate; }
    Priority newPriority() const { return m_newPriority; }
    void setNewName(const QString &name);
    void setNewDueDate(const QDateTime &date);
    void setNewEstimate(const QString &estimate);
    void setNewPriority(Priority priority);
    // The form's date lies after the editor's.
    bool isDueDateTooLate() const { return m_newDueDate > m_parentDueDate; }
    bool isInputValid() const;
    bool isAdding() const { return m_isAdding; }
    bool canAdd() const { return isInputValid() && !m_isAdding; }
    bool isToggling(const QString &id) const { return m_toggling.contains(id); }

    void addSubtask();
    void toggleSubtask(const Item &subtask);
    QCoro::Task<> reload();

Q_SIGNALS:
    void changed();
    // The add form's fields were set afresh.
    void formReset();

private:
    QCoro::Task<> create(SubtaskInput input, quint64 parentTicket);
    QCoro::Task<> toggle(Item subtask);
    void resetForm();
    void fail(const QString &message);

    TaskState &m_tasks;
    std::optional<Item> m_parent;
    // Counts the parents shown, so an answer about an earlier one is dropped.
    quint64 m_parentTicket = 0;
    quint64 m_loadTicket = 0;
    QDateTime m_parentDueDate;
    std::optional<QString> m_chosenProjectId;
    QList<Item> m_subtasks;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_isAddFormOpen = false;
    QString m_newName;
    QDateTime m_newDueDate;
    QString m_newEstimate = QStringLiteral("30");
    Priority m_newPriority = Priority::medium;
    bool m_isAdding = false;
    QSet<QString> m_toggling;
};

} // namespace wenu
