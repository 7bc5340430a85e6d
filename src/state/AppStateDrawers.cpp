/*
 * Lets one drawer follow another without both being open. A request made while nothing is open
 * sets the drawer's field directly. Otherwise it is stored as the pending action and every drawer
 * is closed; processPendingDrawerAction, called afterwards, opens the stored one. A drawer counts
 * as open when its flag is true or its optional holds an entity.
 */
#include "state/AppState.h"

namespace wenu {

// The preselected project is left out because it is only a preset for the add sheet. A new drawer
// field belongs both here and in closeAllDrawers, or requests would ignore it or fail to close it.
bool AppState::isAnyDrawerOpen() const
{
    return m_isAddSheetPresented || m_editingTask || m_isSettingsDrawerOpen || m_viewingProject
        || m_editingProject || m_isAddProjectPresented || m_editingHabit || m_isAddHabitPresented
        || m_viewingNote || m_editingNote || m_isAddNotePresented;
}

void AppState::closeAllDrawers()
{
    // Every write is announced, also when the field already holds the value.
    constexpr Announce always = Announce::always;
    assign(m_isAddSheetPresented, false, &AppState::isAddSheetPresentedChanged, always);
    assign(m_editingTask, std::nullopt, &AppState::editingTaskChanged, always);
    assign(m_preselectedProjectForTask, std::nullopt, &AppState::preselectedProjectForTaskChanged, always);
    assign(m_isSettingsDrawerOpen, false, &AppState::isSettingsDrawerOpenChanged, always);
    assign(m_viewingProject, std::nullopt, &AppState::viewingProjectChanged, always);
    assign(m_editingProject, std::nullopt, &AppState::editingProjectChanged, always);
    assign(m_isAddProjectPresented, false, &AppState::isAddProjectPresentedChanged, always);
    assign(m_editingHabit, std::nullopt, &AppState::editingHabitChanged, always);
    assign(m_isAddHabitPresented, false, &AppState::isAddHabitPresentedChanged, always);
    assign(m_viewingNote, std::nullopt, &AppState::viewingNoteChanged, always);
    assign(m_editingNote, std::nullopt, &AppState::editingNoteChanged, always);
    assign(m_isAddNotePresented, false, &AppState::isAddNotePresentedChanged, always);
}

void AppState::openTaskEdit(const Item &item)
{
    if (isAnyDrawerOpen()) {
        // Stored before closing, so that code reacting to the close signals already finds the
        // action. closeAllDrawers leaves the pending action alone.
        setPendingDrawerAction(PendingDrawerAction::taskEdit(item));
        closeAllDrawers();
    } else {
        setEditingTask(item);
    }
}

// With the settings drawer open, the preset is set, the project is stored in the action, closing
// clears the preset, and processing the action sets it again.
void AppState::openTaskAddWithProject(const Project &project)
{
    setPreselectedProjectForTask(project);
    if (isAnyDrawerOpen()) {
        // Closing clears the preset again; the pending action carries the project.
        setPendingDrawerAction(PendingDrawerAction::taskAddWithProject(project));
        closeAllDrawers();
    } else {
        setIsAddSheetPresented(true);
    }
}

void AppState::openProjectAdd()
{
    if (isAnyDrawerOpen()) {
        setPendingDrawerAction(PendingDrawerAction::projectAdd());
        closeAllDrawers();
    } else {
        setIsAddProjectPresented(true);
    }
}

void AppState::openProjectView(const Project &project)
{
    if (isAnyDrawerOpen()) {
        setPendingDrawerAction(PendingDrawerAction::projectView(project));
        closeAllDrawers();
    } else {
        setViewingProject(project);
    }
}

void AppState::processPendingDrawerAction()
{
    if (!m_pendingDrawerAction)
        return;
    const PendingDrawerAction action = std::move(*m_pendingDrawerAction);
    // Moving the value out leaves the optional engaged, so it must be reset. Doing that before a
    // drawer opens keeps a nested or second call from running the same action again, and lets a
    // new action be stored meanwhile.
    setPendingDrawerAction(std::nullopt);

    using Kind = PendingDrawerAction::Kind;
    // The type given to as() must be the one the action was created with for that kind.
    switch (action.kind) {
    case Kind::projectView:
        setViewingProject(action.as<Project>());
        break;
    case Kind::projectEdit:
        setEditingProject(action.as<Project>());
        break;
    case Kind::habitEdit:
        setEditingHabit(action.as<Habit>());
        break;
    case Kind::noteView:
        setViewingNote(action.as<Note>());
        break;
    case Kind::noteEdit:
        setEditingNote(action.as<Note>());
        break;
    case Kind::taskAddWithProject:
        // The preset goes first, so that the project is in place when the sheet's signal fires.
        setPreselectedProjectForTask(action.as<Project>());
        setIsAddSheetPresented(true);
        break;
    case Kind::taskEdit:
        setEditingTask(action.as<Item>());
        break;
    case Kind::projectAdd:
        setIsAddProjectPresented(true);
        break;
    case Kind::habitAdd:
        setIsAddHabitPresented(true);
        break;
    case Kind::noteAdd:
        setIsAddNotePresented(true);
        break;
    }
}

} // namespace wenu
