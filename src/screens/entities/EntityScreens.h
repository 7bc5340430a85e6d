#pragma once

#include "panel/ports/DrawerSlot.h"

class QWidget;

namespace wenu {

class HabitState;
class NoteState;
class ProjectState;
class TaskState;

namespace panel {
class ContentView;
}

// The feature states the projects, habits and notes screens act through; all
// must outlive the widgets made.
struct EntityStates
{
    ProjectState &projects;
    HabitState &habits;
    NoteState &notes;
    TaskState &tasks;
};

// The bodies of the full panel's projects, habits and notes sections.
QWidget *buildProjectsSection(panel::ContentView &view, EntityStates states, QWidget *parent);
QWidget *buildHabitsSection(panel::ContentView &view, EntityStates states, QWidget *parent);
QWidget *buildNotesSection(panel::ContentView &view, EntityStates states, QWidget *parent);
// The project, habit and note drawers; null for any other slot.
QWidget *buildEntityDrawer(panel::ContentView &view, EntityStates states, panel::DrawerSlot slot, QWidget *parent);

} // namespace wenu
