/*
 * Changes habits, projects and notes on screen first and in the backend second. Each action edits
 * a copy of the list, publishes it, starts the write and passes it to writeOrRollBack together
 * with a function that undoes the local edit. A failed write undoes the edit and sets the error
 * message; a successful one is followed by a reload, so the list ends up with what the backend
 * holds.
 */
#include "state/AppState.h"

#include <QPointer>
#include <QUuid>

namespace wenu {

namespace {

// Marks a row that the backend has not confirmed. The id is not part of the input that is sent; it
// serves to find the row again if the write fails.
QString temporaryId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// Returns true only if the write succeeded and the state still exists. If the state is gone,
// neither the undo nor the message runs, since both would touch it, and false keeps the caller
// from reloading. The undo function is taken by value to live through the wait; phrase is a bare
// pointer and must stay valid as long, as the callers' string literals do.
template <typename T>
QCoro::Task<bool> AppState::writeOrRollBack(QCoro::Task<ServiceResult<T>> write, std::function<void()> rollBack,
                                            const char *phrase)
{
    QPointer<AppState> self(this);
    const ServiceResult<T> result = co_await std::move(write);
    if (!self)
        co_return false;
    if (!result) {
        rollBack();
        setErrorMessage(QString::fromUtf8(phrase) + result.error().localizedDescription());
        co_return false;
    }
    co_return true;
}

// The new habit goes to the front of the list at once, with the local clock's time and the
// temporary id. The input is taken by value because the coroutine may outlive the caller's
// argument.
QCoro::Task<> AppState::createHabit(HabitInput input)
{
    const QString id = temporaryId();
    QList<Habit> habits = m_habits;
    habits.prepend(Habit{id, QStringLiteral("local"), input.name, input.description, input.targetPerWeek,
                         m_clock.now(), std::nullopt, std::nullopt, input.consistencyDays, input.active});
    setHabits(std::move(habits));
    // Takes out just the temporary row from the list as it is then, rather than restoring an old
    // copy. If A was added to B, C and D arrived during the write, the undo leaves B, C and D.
    const std::function<void()> removeTemporary = [this, id] {
        QList<Habit> remaining = m_habits;
        removeById(remaining, id);
        setHabits(std::move(remaining));
    };
    auto write = m_supabase.createHabit(input);
    if (co_await writeOrRollBack(std::move(write), removeTemporary, "Failed to create habit: "))
        co_await loadHabits();
}

// An id that is not in the list changes nothing locally, but the write is still sent. On failure
// the whole earlier list is published again.
QCoro::Task<> AppState::updateHabit(QString id, HabitInput input)
{
    // QList shares its data until it is modified, so keeping the old list costs a real copy only
    // when the loop below touches the second one.
    const QList<Habit> before = m_habits;
    QList<Habit> habits = before;
    for (Habit &habit : habits) {
        if (habit.id == id) {
            habit = applyingInput(habit, input);
            break;
        }
    }
    setHabits(std::move(habits));
    const std::function<void()> rollBack = [this, before] { setHabits(before); };
    auto write = m_supabase.updateHabit(id, input);
    if (co_await writeOrRollBack(std::move(write), rollBack, "Failed to update habit: "))
        co_await loadHabits();
}

// The row disappears before the backend confirms; a failure brings it back at its old position,
// because the complete earlier list is restored.
QCoro::Task<> AppState::deleteHabit(QString id)
{
    const QList<Habit> before = m_habits;
    QList<Habit> habits = before;
    removeById(habits, id);
    setHabits(std::move(habits));
    const std::function<void()> rollBack = [this, before] { setHabits(before); };
    auto write = m_supabase.deleteHabit(id);
    if (co_await writeOrRollBack(std::move(write), rollBack, "Failed to delete habit: "))
        co_await loadHabits();
}

QCoro::Task<> AppState::createProject(ProjectInput input)
{
    const QString id = temporaryId();
    QList<Project> projects = m_projects;
    // A completion state missing from the input counts as not completed. The last three fields
    // stay empty until the reload.
    projects.prepend(Project{id, input.name, input.description.toOptional(), input.status, input.completed.value_or(false),
                             input.goal.toOptional(), input.timeline.toOptional(), std::nullopt, std::nullopt, std::nullopt});
    setProjects(std::move(projects));
    const std::function<void()> removeTemporary = [this, id] {
        QList<Project> remaining = m_projects;
        removeById(remaining, id);
        setProjects(std::move(remaining));
    };
    auto write = m_supabase.createProject(input);
    if (co_await writeOrRollBack(std::move(write), removeTemporary, "Failed to create project: "))
        co_await loadProjects();
}

// Follows the same steps as updateHabit: the edited project is shown first, and the saved list
// returns if the write fails.
QCoro::Task<> AppState::updateProject(QString id, ProjectInput input)
{
    const QList<Project> before = m_projects;
    QList<Project> projects = before;
    for (Project &project : projects) {
        if (project.id == id) {
            project = applyingInput(project, input);
            break;
        }
    }
    setProjects(std::move(projects));
    const std::function<void()> rollBack = [this, before] { setProjects(before); };
    auto write = m_supabase.updateProject(id, input);
    if (co_await writeOrRollBack(std::move(write), rollBack, "Failed to update project: "))
        co_await loadProjects();
}

QCoro::Task<> AppState::deleteProject(QString id)
{
    const QList<Project> before = m_projects;
    QList<Project> projects = before;
    removeById(projects, id);
    setProjects(std::move(projects));
    const std::function<void()> rollBack = [this, before] { setProjects(before); };
    // The write starts after the shortened list is published, so the project is already gone from
    // view while the request runs.
    auto write = m_supabase.deleteProject(id);
    if (co_await writeOrRollBack(std::move(write), rollBack, "Failed to delete project: "))
        co_await loadProjects();
}

QCoro::Task<> AppState::updateNote(QString id, QString title, QString body)
{
    const QList<Note> before = m_notes;
    QList<Note> notes = before;
    for (Note &note : notes) {
        if (note.id == id) {
            note.title = title;
            note.body = body;
            // Stamped with the local clock so the note shows as just edited; this time is not
            // passed to the write.
            note.updatedAt = m_clock.now();
            break;
        }
    }
    setNotes(std::move(notes));
    const std::function<void()> rollBack = [this, before] { setNotes(before); };
    auto write = m_supabase.updateNote(id, title, body);
    if (co_await writeOrRollBack(std::move(write), rollBack, "Failed to update note: "))
        co_await loadNotes();
}

QCoro::Task<> AppState::deleteNote(QString id)
{
    const QList<Note> before = m_notes;
    QList<Note> notes = before;
    removeById(notes, id);
    setNotes(std::move(notes));
    // Captures the list by value, since the local variable is not what the undo should depend on
    // once it is handed over.
    const std::function<void()> rollBack = [this, before] { setNotes(before); };
    auto write = m_supabase.deleteNote(id);
    if (co_await writeOrRollBack(std::move(write), rollBack, "Failed to delete note: "))
        co_await loadNotes();
}

} // namespace wenu
