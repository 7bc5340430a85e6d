/*
 * Builds the task list and the task editor and connects them to the panel. In each, an object that
 * works on the state is paired with a widget that shows it and becomes its parent, so deleting the
 * returned widget ends both. User actions leave through callbacks, and panel changes come back
 * through a closure that also runs once at the start to take in the present state. The callbacks
 * hold references to the view and the states, which must outlive the widgets.
 */
#include "screens/tasks/TaskScreens.h"

#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"
#include "screens/tasks/TaskEditor.h"
#include "screens/tasks/TaskEditorDrawer.h"
#include "screens/tasks/TaskListSection.h"
#include "screens/tasks/TaskListWidget.h"
#include "state/core/DetachedTask.h"
#include "state/tasks/TaskState.h"

namespace wenu {

using panel::DrawerSlot;
using panel::PendingDrawer;

QWidget *buildTaskList(panel::ContentView &view, TaskState &tasks, QWidget *parent)
{
    TaskListSection::Actions actions{
        [&view](const Item &task) { view.drawers().requestDrawer(PendingDrawer::taskEdit(task)); },
        [&view](const Item &task, bool complete) { view.panel().handleTaskToggle(task, complete); },
        [&tasks](const QString &taskId, qsizetype newIndex) {
            runDetached<TaskState>(
                &tasks, [taskId, newIndex](TaskState *state) { return state->reorderTasks(taskId, newIndex); });
        },
    };
    auto *section = new TaskListSection(tasks, std::move(actions), view.clock());
    auto *widget = new TaskListWidget(*section, parent);
    // The widget's constructor needs the section, so ownership can be handed over only afterwards.
    section->setParent(widget);
    const auto follow = [section, &view] {
        section->setTransientCompleted(view.panel().transientCompleted());
        section->setEditingTaskId(view.drawers().editedTaskId());
    };
    // The section is the connection's context, so the closure is no longer called once the section
    // is destroyed.
    QObject::connect(&view.panel(), &panel::PanelColumn::changed, section, follow);
    QObject::connect(&view.drawers(), &panel::DrawerColumn::drawersChanged, section, follow);
    follow();
    return widget;
}

QWidget *buildTaskEditor(panel::ContentView &view, TaskState &tasks, ProjectState &projects, QWidget *parent)
{
    panel::DrawerColumn &drawers = view.drawers();
    TaskEditor::Host host{
        [&drawers] { drawers.closeDrawer(DrawerSlot::taskEditor); },
        [&drawers] { drawers.closeTaskEditorKeepingPreset(); },
        [&view, &drawers](const Item &parentTask) {
            // The drawer slides out and comes back showing the parent.
            drawers.router().request(
                [&view, &drawers, parentTask] {
                    // The closure holds its own copy of parentTask, so it does not depend on the
                    // caller's item when the delayed switch comes.
                    drawers.openDrawer(PendingDrawer::taskEdit(parentTask));
                    view.updateDrawerVisibility();
                },
                theme::motion::drawerSwitchDelay);
        },
    };
    auto *editor = new TaskEditor(tasks, projects, std::move(host), view.clock());
    auto *drawer = new TaskEditorDrawer(*editor, parent);
    editor->setParent(drawer);
    const auto present = [editor, &drawers] {
        const std::optional<PendingDrawer> content = drawers.content(DrawerSlot::taskEditor);
        // The kind is checked before the content is read as an Item. Other content presents no
        // task, though its preselected project is still passed on.
        const bool editing = content && content->kind == PendingDrawer::Kind::taskEdit;
        editor->present(drawers.isShown(DrawerSlot::taskEditor),
                        editing ? std::optional(content->as<Item>()) : std::nullopt,
                        content ? content->preselectedProject : std::nullopt);
    };
    QObject::connect(&drawers, &panel::DrawerColumn::drawersChanged, editor, present);
    QObject::connect(drawer, &TaskEditorDrawer::heightChanged, &drawers,
                     [&drawers](int height) { drawers.setMeasuredHeight(panel::DrawerHeightKey::taskEditor, height); });
    // Comes after the connections, so a height change caused by this first presentation already
    // reaches the drawers.
    present();
    return drawer;
}

} // namespace wenu
