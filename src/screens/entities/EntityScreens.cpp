/*
 * Connects the project, habit and note widgets to the states that hold their data and to the
 * column that shows drawers. Section builders feed a state's list into cards and turn a tapped
 * card's id into a drawer request; drawer builders make the widget for one slot and refresh it
 * whenever the column changes. Each widget is connected first and then filled once by hand,
 * because the signals only report later changes. The callbacks hold references to the states, the
 * view's drawers and its clock, so those have to outlive the widgets.
 */
#include "screens/entities/EntityScreens.h"

#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "screens/entities/EntitySections.h"
#include "screens/entities/HabitDrawer.h"
#include "screens/entities/NoteDrawer.h"
#include "screens/entities/ProjectDetailDrawer.h"
#include "screens/entities/ProjectFormDrawer.h"
#include "state/core/DetachedTask.h"
#include "state/entities/HabitState.h"
#include "state/entities/NoteState.h"
#include "state/entities/ProjectState.h"
#include "state/tasks/TaskState.h"

#include <QPointer>

namespace wenu {

using panel::DrawerColumn;
using panel::DrawerHeightKey;
using panel::DrawerSlot;
using panel::PendingDrawer;

namespace {

// Gives a copy of what the slot's drawer is about, or nothing when the slot has no content or its
// subject is of another type. The type is tested first so that as<T>() is only reached with a
// matching subject.
template <typename T>
std::optional<T> subjectOf(DrawerColumn &drawers, DrawerSlot slot)
{
    const std::optional<PendingDrawer> content = drawers.content(slot);
    if (!content || !std::holds_alternative<T>(content->subject))
        return std::nullopt;
    return content->as<T>();
}

// Several drawers share a height; only the one on screen reports into it.
void reportHeight(DrawerColumn &drawers, EntityDrawer *drawer, DrawerSlot slot)
{
    const DrawerHeightKey key = panel::presentation(slot).heightKey;
    QObject::connect(drawer, &EntityDrawer::heightChanged, &drawers, [&drawers, slot, key](int height) {
        if (drawers.isShown(slot))
            drawers.setMeasuredHeight(key, height);
    });
    // A drawer that comes on screen may have the size it had before and so emit no heightChanged,
    // while the shared key still holds the height of another drawer. Measuring again on each
    // column change puts the right value back.
    QObject::connect(&drawers, &DrawerColumn::drawersChanged, drawer, [&drawers, drawer, slot, key] {
        if (drawers.isShown(slot))
            drawers.setMeasuredHeight(key, drawer->sizeHint().height());
    });
}

// Tells the section how its load ended; a failure is already in the panel's alert.
QCoro::Task<> loadThenMark(std::function<QCoro::Task<bool>()> load, QPointer<EntityListSection> section)
{
    // Both parameters are taken by value so that they live in the coroutine's frame: the callable
    // must last until the load ends, and the section may be destroyed during the wait, which the
    // QPointer then shows as null.
    const bool loaded = co_await load();
    if (!section)
        co_return;
    if (loaded)
        section->markLoaded();
    else
        section->markLoadFailed();
}

// Makes either the read-only project drawer or the form used for both adding and editing. The two
// lead to each other through switchDrawer, so the edit form's back action returns to the view
// instead of closing.
QWidget *projectDrawer(panel::ContentView &view, EntityStates states, DrawerSlot slot, QWidget *parent)
{
    DrawerColumn &drawers = view.drawers();
    const auto close = [&drawers, slot] { drawers.closeDrawer(slot); };
    if (slot == DrawerSlot::projectView) {
        ProjectDetailDrawer::Host host{
            close,
            [&drawers] { drawers.switchDrawer(DrawerSlot::projectView, DrawerSlot::projectEdit); },
            [&drawers](const Project &project) {
                PendingDrawer add = PendingDrawer::of(PendingDrawer::Kind::taskAdd);
                add.preselectedProject = project;
                drawers.requestDrawer(add);
            },
            [&drawers](const Item &task) { drawers.requestDrawer(PendingDrawer::taskEdit(task)); },
            [&tasks = states.tasks](const Item &task, bool complete) {
                // The id is copied because the detached work can outlast the task reference. The
                // selected date is read from the state when the work starts, not when the drawer
                // is built.
                const QString id = task.id;
                runDetached<TaskState>(&tasks, [id, complete](TaskState *state) {
                    return state->toggleTaskCompletion(id, complete, state->tasksSelectedDate());
                });
            },
        };
        Clock &clock = view.clock();
        // The drawer gets a function instead of a date, so it can ask for today's local date again
        // after midnight has passed.
        auto *drawer = new ProjectDetailDrawer(
            states.projects, std::move(host), [&clock] { return clock.now().toLocalTime().date(); }, parent);
        // The capture binds to the TaskState itself and not to the by-value states struct, which
        // is gone once this function returns.
        const auto show = [drawer, &drawers, &tasks = states.tasks] {
            drawer->showProject(subjectOf<Project>(drawers, DrawerSlot::projectView), tasks.tasks());
        };
        QObject::connect(&drawers, &DrawerColumn::drawersChanged, drawer, show);
        // Ticking a task changes the task list but not the column, so the view needs this second
        // trigger to show the new state.
        QObject::connect(&states.tasks, &TaskState::tasksChanged, drawer, show);
        reportHeight(drawers, drawer, slot);
        show();
        return drawer;
    }
    const bool editing = slot == DrawerSlot::projectEdit;
    ProjectFormDrawer::Host host{
        close, [&drawers] { drawers.switchDrawer(DrawerSlot::projectEdit, DrawerSlot::projectView); }};
    auto *drawer = new ProjectFormDrawer(states.projects, editing, std::move(host), view.clock(), parent);
    // This runs on every column change, also those of other slots. The form tells an opening from
    // a mere refresh by the shown flag, so it has to be passed each time, false included.
    const auto present = [drawer, &drawers, slot] {
        drawer->present(drawers.isShown(slot), subjectOf<Project>(drawers, slot));
    };
    QObject::connect(&drawers, &DrawerColumn::drawersChanged, drawer, present);
    reportHeight(drawers, drawer, slot);
    present();
    return drawer;
}

// One widget class serves both slots; the slot decides whether it edits. Habits have no read-only
// drawer, so there is nothing to switch back to and closing is the only way out.
QWidget *habitDrawer(panel::ContentView &view, EntityStates states, DrawerSlot slot, QWidget *parent)
{
    DrawerColumn &drawers = view.drawers();
    auto *drawer = new HabitDrawer(
        states.habits, slot == DrawerSlot::habitEdit, [&drawers, slot] { drawers.closeDrawer(slot); }, parent);
    const auto present = [drawer, &drawers, slot] {
        drawer->present(drawers.isShown(slot), subjectOf<Habit>(drawers, slot));
    };
    QObject::connect(&drawers, &DrawerColumn::drawersChanged, drawer, present);
    reportHeight(drawers, drawer, slot);
    present();
    return drawer;
}

// Follows the project drawers: a read-only view and a form that switch to each other, with the
// form also serving the add slot.
QWidget *noteDrawer(panel::ContentView &view, EntityStates states, DrawerSlot slot, QWidget *parent)
{
    DrawerColumn &drawers = view.drawers();
    const auto close = [&drawers, slot] { drawers.closeDrawer(slot); };
    if (slot == DrawerSlot::noteView) {
        auto *drawer = new NoteDetailDrawer(
            close, [&drawers] { drawers.switchDrawer(DrawerSlot::noteView, DrawerSlot::noteEdit); }, parent);
        Clock &clock = view.clock();
        // The time is read at each refresh, so the drawer is given the present moment and not the
        // one at which it was built.
        const auto show = [drawer, &drawers, &clock] {
            drawer->showNote(subjectOf<Note>(drawers, DrawerSlot::noteView), clock.now());
        };
        QObject::connect(&drawers, &DrawerColumn::drawersChanged, drawer, show);
        reportHeight(drawers, drawer, slot);
        show();
        return drawer;
    }
    NoteDrawer::Host host{close, [&drawers] { drawers.switchDrawer(DrawerSlot::noteEdit, DrawerSlot::noteView); }};
    auto *drawer = new NoteDrawer(states.notes, slot == DrawerSlot::noteEdit, std::move(host), parent);
    const auto present = [drawer, &drawers, slot] {
        drawer->present(drawers.isShown(slot), subjectOf<Note>(drawers, slot));
    };
    QObject::connect(&drawers, &DrawerColumn::drawersChanged, drawer, present);
    reportHeight(drawers, drawer, slot);
    present();
    return drawer;
}

} // namespace

// The load action is started detached, since the section's show event cannot wait for it; its
// result comes back through projectsChanged.
QWidget *buildProjectsSection(panel::ContentView &view, EntityStates states, QWidget *parent)
{
    ProjectState &projects = states.projects;
    DrawerColumn &drawers = view.drawers();
    ProjectsSectionView::Actions actions{
        [&projects] {
            runDetached<ProjectState>(&projects, [](ProjectState *state) { return state->loadProjects(); });
        },
        [&projects, &drawers](const QString &id) {
            // A card carries only an id, so the project is looked up in the current list at the
            // moment of the tap. If it has been removed since, nothing opens.
            for (const Project &project : projects.projects()) {
                if (project.id == id) {
                    drawers.requestDrawer(PendingDrawer::projectView(project));
                    return;
                }
            }
        },
    };
    auto *section = new ProjectsSectionView(std::move(actions), parent);
    const auto sync = [section, &projects] { section->setProjects(projects.projects()); };
    QObject::connect(&projects, &ProjectState::projectsChanged, section, sync);
    sync();
    return section;
}

// Tapping a habit goes straight to its edit drawer, whereas projects and notes open a read-only
// view first.
QWidget *buildHabitsSection(panel::ContentView &view, EntityStates states, QWidget *parent)
{
    HabitState &habits = states.habits;
    DrawerColumn &drawers = view.drawers();
    auto *section = new EntityListSection(
        QStringLiteral("No habits yet. Tap + to add one."),
        [&habits, &drawers](const QString &id) {
            for (const Habit &habit : habits.habits()) {
                if (habit.id == id) {
                    drawers.requestDrawer(PendingDrawer::habitEdit(habit));
                    return;
                }
            }
        },
        parent);
    // The detached load belongs to the state and may end after the section is destroyed, so it
    // holds a guarded pointer and not the raw one.
    const QPointer<EntityListSection> guard(section);
    // The first showing loads the habits; the realtime refresh reloads them later.
    QObject::connect(section, &EntityListSection::loadRequested, section, [&habits, guard] {
        runDetached<HabitState>(&habits, [guard](HabitState *state) {
            return loadThenMark([state] { return state->reloadHabits(); }, guard);
        });
    });
    // Cards may arrive before the load is marked as finished. The section copes with either order,
    // because its empty hint waits for that mark.
    const auto sync = [section, &habits] { section->setCards(habitCards(habits.habits())); };
    QObject::connect(&habits, &HabitState::habitsChanged, section, sync);
    sync();
    return section;
}

// Has the same wiring as the habits section: one load request at the first showing, a guarded
// pointer for the answer, and cards rebuilt from the whole list on every change.
QWidget *buildNotesSection(panel::ContentView &view, EntityStates states, QWidget *parent)
{
    NoteState &notes = states.notes;
    DrawerColumn &drawers = view.drawers();
    auto *section = new EntityListSection(
        QStringLiteral("No notes yet. Tap + to add one."),
        [&notes, &drawers](const QString &id) {
            for (const Note &note : notes.notes()) {
                if (note.id == id) {
                    drawers.requestDrawer(PendingDrawer::noteView(note));
                    return;
                }
            }
        },
        parent);
    const QPointer<EntityListSection> guard(section);
    QObject::connect(section, &EntityListSection::loadRequested, section, [&notes, guard] {
        runDetached<NoteState>(&notes, [guard](NoteState *state) {
            return loadThenMark([state] { return state->reloadNotes(); }, guard);
        });
    });
    const auto sync = [section, &notes] { section->setCards(noteCards(notes.notes())); };
    QObject::connect(&notes, &NoteState::notesChanged, section, sync);
    sync();
    return section;
}

QWidget *buildEntityDrawer(panel::ContentView &view, EntityStates states, DrawerSlot slot, QWidget *parent)
{
    // Slots are grouped by entity here; choosing between view, add and edit is left to the helper,
    // which gets the slot itself.
    switch (slot) {
    case DrawerSlot::projectAdd:
    case DrawerSlot::projectView:
    case DrawerSlot::projectEdit: return projectDrawer(view, states, slot, parent);
    case DrawerSlot::habitAdd:
    case DrawerSlot::habitEdit: return habitDrawer(view, states, slot, parent);
    case DrawerSlot::noteAdd:
    case DrawerSlot::noteView:
    case DrawerSlot::noteEdit: return noteDrawer(view, states, slot, parent);
    default: return nullptr;
    }
}

} // namespace wenu
