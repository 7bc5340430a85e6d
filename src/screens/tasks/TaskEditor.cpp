#include "screens/tasks/TaskEditor.h"

#include "backend/api/ProjectStore.h"
#include "base/Log.h"
#include "state/core/DetachedTask.h"
#include "state/tasks/TaskState.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

TaskEditor::TaskEditor(TaskState &tasks, ItemStore &items, ProjectStore &projects, Host host, Clock &clock,
                       QObject *parent)
    : QObject(parent)
    , m_tasks(tasks)
    , m_items(items)
    , m_projectStore(projects)
    , m_host(std::move(host))
    , m_clock(clock)
    , m_form(formFor(std::nullopt, {}, clock.now()))
    , m_subtasks(tasks, items)
{
    connect(&m_subtasks, &SubtaskList::changed, this, &TaskEditor::changed);
    connect(&m_tasks, &TaskState::tasksChanged, this, &TaskEditor::changed);
}

void TaskEditor::present(bool isPresented, const std::optional<Item> &task, const std::optional<Project> &preselected)
{
    const bool opening = isPresented && !m_isPresented;
    const auto idOf = [](const std::optional<Item> &item) { return item ? std::optional(item->id) : std::nullopt; };
    const bool otherItem = isPresented && idOf(task) != idOf(m_displayed);
    m_isPresented = isPresented;
    // Closing keeps everything, so the drawer slides out showing what it showed.
    if (opening || otherItem)
        refill(task, preselected);
    Q_EMIT changed();
}

void TaskEditor::refill(const std::optional<Item> &task, const std::optional<Project> &preselected)
{
    m_displayed = task;
    m_preselected = task ? std::nullopt : preselected;
    m_form = formFor(task, m_projects, m_clock.now());
    if (m_preselected)
        m_form.selectedProject = m_preselected;
    m_projectPicked = false;
    m_subtasks.setParentDueDate(m_form.dueDate);
    m_subtasks.setChosenProjectId(m_form.selectedProject ? std::optional(m_form.selectedProject->id) : std::nullopt);
    m_subtasks.showParent(showsSubtasks() ? m_displayed : std::nullopt);
    Q_EMIT formRefilled();
    const quint64 ticket = ++m_fillTicket;
    runDetached<TaskEditor>(this, [ticket](TaskEditor *editor) { return editor->loadProjects(ticket); });
}

QCoro::Task<> TaskEditor::loadProjects(quint64 ticket)
{
    const QPointer<TaskEditor> self(this);
    const ServiceResult<QList<Project>> loaded = co_await m_projectStore.fetchProjects();
    if (!self)
        co_return;
    if (!loaded) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Failed to fetch projects: ") + escapedForLog(loaded.error().description()));
        co_return;
    }
    m_projects = loaded.value();
    if (ticket == m_fillTicket && !m_projectPicked) {
        if (m_preselected)
            m_form.selectedProject = m_preselected;
        else if (m_displayed)
            m_form.selectedProject = projectOf(*m_displayed, m_projects);
        formChanged();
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
    if (!m_form.selectedDays.remove(day))
        m_form.selectedDays.insert(day);
    formChanged();
}

void TaskEditor::submit()
{
    if (!canSubmit() || !m_host.submit)
        return;
    m_isSubmitting = true;
    Q_EMIT changed();
    runDetached<TaskEditor>(this,
                            [input = itemInputFrom(m_form, m_displayed), edited = m_displayed](TaskEditor *editor) {
                                return editor->store(input, edited);
                            });
}

QCoro::Task<> TaskEditor::store(ItemInput input, std::optional<Item> edited)
{
    const QPointer<TaskEditor> self(this);
    // The host closes the drawer when the write went through; either way the button is free again.
    (void)co_await m_host.submit(std::move(input), std::move(edited));
    if (!self)
        co_return;
    m_isSubmitting = false;
    Q_EMIT changed();
}

void TaskEditor::deleteTask()
{
    if (!canDelete() || !m_host.remove)
        return;
    m_isDeleting = true;
    Q_EMIT changed();
    runDetached<TaskEditor>(this, [item = *m_displayed](TaskEditor *editor) { return editor->remove(item); });
}

QCoro::Task<> TaskEditor::remove(Item item)
{
    const QPointer<TaskEditor> self(this);
    // As for a submit, the host closes the drawer when the deletion went through.
    (void)co_await m_host.remove(std::move(item));
    if (!self)
        co_return;
    m_isDeleting = false;
    Q_EMIT changed();
}

void TaskEditor::close()
{
    if (m_host.close)
        m_host.close();
}

void TaskEditor::openParentTask()
{
    if (const std::optional<Item> parent = parentTask(); parent && m_host.reopenOn)
        m_host.reopenOn(*parent);
}

} // namespace wenu
