/*
 * Holds the state behind the form that adds or edits a task. present fills the form through refill
 * when it opens or gets another item; the setters change m_form and end in formChanged, which
 * passes the due date and project on to the subtask list before it signals. submit and deleteTask
 * start detached coroutines that carry the number of the filling they began with, and ask
 * showsFilling about it before they close anything through the host.
 */
#include "screens/tasks/TaskEditor.h"

#include "state/core/DetachedTask.h"
#include "state/entities/ProjectState.h"
#include "state/tasks/TaskState.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

TaskEditor::TaskEditor(TaskState &tasks, ProjectState &projects, Host host, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
    , m_projects(projects)
    , m_host(std::move(host))
    , m_clock(clock)
    , m_form(formFor(std::nullopt, {}, clock.now()))
    , m_subtasks(tasks)
{
    connect(&m_subtasks, &SubtaskList::changed, this, &TaskEditor::changed);
    // parentTask looks its item up in the task list, so a change there can change what the editor
    // shows.
    connect(&m_tasks, &TaskState::tasksChanged, this, &TaskEditor::changed);
    connect(&m_projects, &ProjectState::projectsChanged, this, &TaskEditor::projectsChanged);
}

void TaskEditor::present(bool isPresented, const std::optional<Item> &task, const std::optional<Project> &preselected)
{
    // Has to be read before m_isPresented takes the new value below.
    const bool opening = isPresented && !m_isPresented;
    const auto idOf = [](const std::optional<Item> &item) { return item ? std::optional(item->id) : std::nullopt; };
    // Compared by id, so a newer copy of the item on show does not refill the form and lose what
    // was typed.
    const bool otherItem = isPresented && idOf(task) != idOf(m_displayed);
    m_isPresented = isPresented;
    // Closing keeps everything, so the drawer slides out showing what it showed.
    if (opening || otherItem)
        refill(task, preselected);
    Q_EMIT changed();
}

const QList<Project> &TaskEditor::projects() const
{
    return m_projects.projects();
}

void TaskEditor::refill(const std::optional<Item> &task, const std::optional<Project> &preselected)
{
    // Gives this filling its own number; writes still running carry an earlier one.
    ++m_filling;
    m_displayed = task;
    // A preselected project counts for a new task alone; an existing item brings its own.
    m_preselected = task ? std::nullopt : preselected;
    // The projects in memory fill the form at once; a fresh list follows behind.
    m_form = formFor(task, m_projects.projects(), m_clock.now());
    if (m_preselected)
        m_form.selectedProject = m_preselected;
    m_projectPicked = false;
    m_subtasks.setParentDueDate(m_form.dueDate);
    m_subtasks.setChosenProjectId(m_form.selectedProject ? std::optional(m_form.selectedProject->id) : std::nullopt);
    // An item that cannot have subtasks is passed on as none, which empties the list.
    m_subtasks.showParent(showsSubtasks() ? m_displayed : std::nullopt);
    Q_EMIT formRefilled();
    // The refresh is bound to the project state and not to the editor; its result arrives through
    // projectsChanged.
    runDetached<ProjectState>(&m_projects, [](ProjectState *projects) { return projects->refreshProjectsQuietly(); });
}

// The form may have been filled before the item's project was in memory, so the project is looked
// up again when the list changes. A project the user picked is left alone, and a new task has no
// item to look it up for.
void TaskEditor::projectsChanged()
{
    if (m_isPresented && !m_projectPicked && !m_preselected && m_displayed) {
        m_form.selectedProject = projectOf(*m_displayed, m_projects.projects());
        formChanged();
        return;
    }
    Q_EMIT changed();
}

QString TaskEditor::title() const
{
    return m_displayed ? QStringLiteral("Edit Task") : QStringLiteral("Add Task");
}

QString TaskEditor::submitLabel() const
{
    return m_displayed ? QStringLiteral("Save Changes") : QStringLiteral("Create Task");
}

// Searches the tasks in memory, so an item with a parent id still gives none when the parent is
// not among them.
std::optional<Item> TaskEditor::parentTask() const
{
    if (!m_displayed || !m_displayed->parentItemId)
        return std::nullopt;
    const QList<Item> &tasks = m_tasks.tasks();
    const auto found = std::find_if(tasks.cbegin(), tasks.cend(),
                                    [this](const Item &item) { return item.id == *m_displayed->parentItemId; });
    return found == tasks.cend() ? std::nullopt : std::optional<Item>(*found);
}

bool TaskEditor::showsSubtasks() const
{
    // Subtasks go one level deep, so an item with a parent has none. A recurring item is left out
    // once it has weekdays; without them it keeps the block. This reads the stored item and not
    // the form, so flipping the form's switch does not hide the block.
    return m_displayed && !m_displayed->parentItemId
        && !(m_displayed->recurring && !m_displayed->consistencyDays.isEmpty()) && m_displayed->type != ItemType::event;
}

void TaskEditor::formChanged()
{
    m_subtasks.setParentDueDate(m_form.dueDate);
    m_subtasks.setChosenProjectId(m_form.selectedProject ? std::optional(m_form.selectedProject->id) : std::nullopt);
    Q_EMIT changed();
}

void TaskEditor::setName(const QString &name)
{
    m_form.name = name;
    formChanged();
}

void TaskEditor::setNotes(const QString &notes)
{
    m_form.notes = notes;
    formChanged();
}

void TaskEditor::setType(ItemType type)
{
    // Recurrence is not chosen as a type here; setRecurring keeps it in a flag of its own.
    if (type == ItemType::recurring)
        return;
    m_form.type = type;
    formChanged();
}

void TaskEditor::setPriority(Priority priority)
{
    m_form.priority = priority;
    formChanged();
}

void TaskEditor::setDueDate(const QDateTime &date)
{
    m_form.dueDate = date;
    formChanged();
}

void TaskEditor::setEstimate(const QString &estimate)
{
    m_form.estimate = estimate;
    formChanged();
}

void TaskEditor::chooseProject(const std::optional<Project> &project)
{
    m_form.selectedProject = project;
    // Tells a project taken away on purpose from one that was not set. Picking none also counts as
    // a pick, so projectsChanged does not put the item's project back.
    m_form.projectRemoved = !project;
    m_projectPicked = true;
    formChanged();
}

void TaskEditor::setRecurring(bool recurring)
{
    // The chosen weekdays stay while the switch is off and count only while it is on.
    m_form.isRecurring = recurring;
    formChanged();
}

void TaskEditor::toggleRecurringDay(int day)
{
    if (day < 0 || day > 6)
        return;
    // remove returns false when the day was not in the set, and then it is added: with 1 and 3
    // chosen, toggling 3 leaves 1, and toggling it again brings 3 back.
    if (!m_form.selectedDays.remove(day))
        m_form.selectedDays.insert(day);
    formChanged();
}

void TaskEditor::submit()
{
    if (!canSubmit())
        return;
    m_isSubmitting = true;
    Q_EMIT changed();
    // The input, the item and the filling are captured as they are now, so typing during the write
    // does not change what is stored.
    runDetached<TaskEditor>(this,
                            [input = itemInputFrom(m_form, m_displayed), edited = m_displayed, filling = m_filling](
                                TaskEditor *editor) { return editor->store(input, edited, filling); });
}

QCoro::Task<> TaskEditor::store(ItemInput input, std::optional<Item> edited, quint64 filling)
{
    // The editor can be destroyed while the write runs. The pointer is then null, and it has to be
    // checked after the wait before any member is touched.
    const QPointer<TaskEditor> self(this);
    const WriteResult<> stored = edited ? co_await m_tasks.updateTask(edited->id, std::move(input))
                                        : co_await m_tasks.createTask(std::move(input));
    if (!self)
        co_return;
    m_isSubmitting = false;
    // Refused, the form stays as typed and the alert says why.
    if (stored && showsFilling(filling) && m_host.close)
        m_host.close();
    Q_EMIT changed();
}

void TaskEditor::deleteTask()
{
    if (!canDelete())
        return;
    m_isDeleting = true;
    Q_EMIT changed();
    // The item is copied because another one may be on show when the answer comes. Reading
    // *m_displayed needs an item, so canDelete must be false without one.
    runDetached<TaskEditor>(
        this, [item = *m_displayed, filling = m_filling](TaskEditor *editor) { return editor->remove(item, filling); });
}

// Runs like store, with the same check after the wait, but reports to a callback of its own, so
// the host can treat a deletion differently from a plain close.
QCoro::Task<> TaskEditor::remove(Item item, quint64 filling)
{
    const QPointer<TaskEditor> self(this);
    const WriteResult<> deleted = co_await m_tasks.deleteTask(item.id);
    if (!self)
        co_return;
    m_isDeleting = false;
    if (deleted && showsFilling(filling) && m_host.closeAfterDeletion)
        m_host.closeAfterDeletion();
    Q_EMIT changed();
}

void TaskEditor::close()
{
    if (m_host.close)
        m_host.close();
}

void TaskEditor::openParentTask()
{
    // Does nothing when the parent is not among the loaded tasks or the host gave no callback.
    if (const std::optional<Item> parent = parentTask(); parent && m_host.reopenOn)
        m_host.reopenOn(*parent);
}

} // namespace wenu
