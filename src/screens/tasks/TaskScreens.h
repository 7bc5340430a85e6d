#pragma once

class QWidget;

namespace wenu {

class ItemStore;
class ProjectStore;
class TaskState;

namespace panel {
class ContentView;
}

// The task screens for the shell's slots. Everything passed must outlive the
// widgets made.

// The body of the full panel's task section: the filter panel and the rows.
QWidget *buildTaskList(panel::ContentView &view, TaskState &tasks, QWidget *parent);
// The task editor drawer; it reads the projects and the subtasks itself.
QWidget *buildTaskEditor(panel::ContentView &view, TaskState &tasks, ItemStore &items, ProjectStore &projects,
                         QWidget *parent);

} // namespace wenu
