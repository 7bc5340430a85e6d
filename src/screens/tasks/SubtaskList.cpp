/*
 * Holds the subtasks of one parent task together with the form that adds a new one. Adding,
 * toggling and loading run as detached coroutines against TaskState, and changed is emitted before
 * and after the wait so the screen can show progress. Answers may arrive after another parent was
 * chosen, so m_parentTicket marks which parent a request belongs to, and m_loadTicket marks the
 * latest load. After each wait a QPointer tells whether the list still exists.
 */
#include "screens/tasks/SubtaskList.h"

#include "base/Log.h"
#include "state/core/DetachedTask.h"
#include "state/tasks/TaskState.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

SubtaskList::SubtaskList(TaskState &tasks, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
{ }

void SubtaskList::showParent(const std::optional<Item> &parent)
{
    m_parent = parent;
    // Raised even when the same parent is shown again, so answers to requests made before this
    // call no longer change the list.
    ++m_parentTicket;
    m_subtasks.clear();
    m_error.reset();
    m_toggling.clear();
    // Set before the signal, so the emptied list appears as loading and not as a parent without
    // subtasks.
    m_isLoading = parent.has_value();
    Q_EMIT changed();
    if (parent)
        runDetached<SubtaskList>(this, [](SubtaskList *list) { return list->reload(); });
}

void SubtaskList::setParentDueDate(const QDateTime &dueDate)
{
    if (dueDate == m_parentDueDate)
        return;
    // An open form keeps the date it has; the new one is taken over at the next resetForm.
    // Validation uses it at once, which is why changed is emitted.
    m_parentDueDate = dueDate;
    Q_EMIT changed();
}

void SubtaskList::setChosenProjectId(const std::optional<QString> &projectId)
{
    m_chosenProjectId = projectId;
}

QString SubtaskList::countText() const
{
    if (m_subtasks.isEmpty())
        return {};
    const auto open =
        std::count_if(m_subtasks.cbegin(), m_subtasks.cend(), [](const Item &item) { return !item.complete; });
    // The first number counts the open subtasks, not the finished ones: five subtasks with two
    // complete give (3/5).
    return QStringLiteral("(%1/%2)").arg(open).arg(m_subtasks.size());
}

void SubtaskList::toggleAddForm()
{
    m_isAddFormOpen = !m_isAddFormOpen;
    // The form is reset when it opens, so input left behind by closing it does not come back.
    if (m_isAddFormOpen)
        resetForm();
    Q_EMIT changed();
}

void SubtaskList::resetForm()
{
    m_newName.clear();
    m_newDueDate = m_parentDueDate;
    m_newEstimate = QStringLiteral("30");
    m_newPriority = Priority::medium;
    Q_EMIT formReset();
}

void SubtaskList::setNewName(const QString &name)
{
    m_newName = name;
    Q_EMIT changed();
}

void SubtaskList::setNewDueDate(const QDateTime &date)
{
    m_newDueDate = date;
    Q_EMIT changed();
}

void SubtaskList::setNewEstimate(const QString &estimate)
{
    m_newEstimate = estimate;
    Q_EMIT changed();
}

void SubtaskList::setNewPriority(Priority priority)
{
    m_newPriority = priority;
    Q_EMIT changed();
}

bool SubtaskList::isInputValid() const
{
    // Uses the same builder and arguments as addSubtask, so the form counts as valid exactly when
    // an add would get its input.
    return m_parent
        && makeSubtaskInput(*m_parent, m_newName, m_newDueDate, m_parentDueDate, m_newEstimate, m_newPriority,
                            m_chosenProjectId)
               .has_value();
}

void SubtaskList::addSubtask()
{
    if (!m_parent || m_isAdding)
        return;
    std::optional<SubtaskInput> input = makeSubtaskInput(*m_parent, m_newName, m_newDueDate, m_parentDueDate,
                                                         m_newEstimate, m_newPriority, m_chosenProjectId);
    if (!input)
        return;
    m_isAdding = true;
    m_error.reset();
    Q_EMIT changed();
    // The input and the parent's ticket are captured now, so later edits or a change of parent do
    // not alter what is created.
    runDetached<SubtaskList>(this, [input = std::move(*input), ticket = m_parentTicket](SubtaskList *list) {
        return list->create(input, ticket);
    });
}

QCoro::Task<> SubtaskList::create(SubtaskInput input, quint64 parentTicket)
{
    const QPointer<SubtaskList> self(this);
    // The state reloads its tasks behind the answer.
    const WriteResult<Item> created = co_await m_tasks.createSubtask(std::move(input));
    if (!self)
        co_return;
    // Cleared before the outcome is looked at, because addSubtask refuses to start while it is
    // set. On failure the form stays open with its input.
    m_isAdding = false;
    if (!created) {
        fail(created.error().message);
        co_return;
    }
    // If the parent changed during the wait, the new subtask does not belong in the list shown,
    // and the form is left as it is.
    if (parentTicket == m_parentTicket) {
        m_subtasks.append(created.value());
        resetForm();
        m_isAddFormOpen = false;
    }
    Q_EMIT changed();
}

void SubtaskList::toggleSubtask(const Item &subtask)
{
    // A subtask whose toggle is still running is ignored, while others can be toggled at the same
    // time.
    if (m_toggling.contains(subtask.id))
        return;
    m_toggling.insert(subtask.id);
    m_error.reset();
    Q_EMIT changed();
    runDetached<SubtaskList>(this, [subtask](SubtaskList *list) { return list->toggle(subtask); });
}

QCoro::Task<> SubtaskList::toggle(Item subtask)
{
    const QPointer<SubtaskList> self(this);
    const quint64 parentTicket = m_parentTicket;
    const WriteResult<> toggled = co_await m_tasks.toggleSubtask(subtask);
    if (!self)
        co_return;
    m_toggling.remove(subtask.id);
    if (!toggled) {
        fail(toggled.error().message);
        co_return;
    }
    Q_EMIT changed();
    // The held item is not changed here; its new state comes with the reload, which is skipped
    // once another parent is shown.
    if (parentTicket == m_parentTicket)
        co_await reload();
}

QCoro::Task<> SubtaskList::reload()
{
    if (!m_parent)
        co_return;
    const QPointer<SubtaskList> self(this);
    const quint64 ticket = ++m_loadTicket;
    const quint64 parentTicket = m_parentTicket;
    m_isLoading = true;
    Q_EMIT changed();
    const ServiceResult<QList<Item>> loaded = co_await m_tasks.fetchSubtasks(m_parent->id);
    // An outdated answer also leaves m_isLoading alone, because the newer load or showParent has
    // set it since.
    if (!self || ticket != m_loadTicket || parentTicket != m_parentTicket)
        co_return;
    // A failed load keeps the subtasks held before and is only logged; m_error is not set.
    if (loaded)
        m_subtasks = loaded.value();
    else
        logLine(QStringLiteral("❌"),
                QStringLiteral("Failed to fetch subtasks: ") + escapedForLog(loaded.error().description()));
    m_isLoading = false;
    Q_EMIT changed();
}

void SubtaskList::fail(const QString &message)
{
    // The state has logged it.
    m_error = message;
    Q_EMIT changed();
}

} // namespace wenu
