#pragma once

class QWidget;

namespace wenu {

class ProjectState;
class TaskState;

namespace panel {
class ContentView;
}

// The task screens for the shell's slots. Everything passed must outlive the
// widgets made.

// The body of the full panel's task section: the filter panel and the rows.
QWidget *buildTaskList(panel::ContentView &view, TaskState &tasks, QWidget *parent);
// The task editor drawer; it writes through tasks and lists the projects of projects.
QWidget *buildTaskEditor(panel::ContentView &view, TaskState &tasks, ProjectState &projects, QWidget *parent);

} // namespace wenu
