/*
 * Opens drawers one at a time and toggles panel sections. Each open function first offers its
 * request to queueBehindOpenDrawer. With no drawer open the request is refused and the function
 * sets its own field; otherwise the request is kept, everything is closed, and
 * processPendingDrawerAction later opens the kept drawer.
 */
#include "state/navigation/NavigationState.h"

namespace wenu {

NavigationState::NavigationState(QObject *parent)
    : QObject(parent)
{ }

// The preselected project is left out, since it is data for the add sheet and shows no drawer by
// itself.
bool NavigationState::isAnyDrawerOpen() const
{
    return m_isAddSheetPresented || m_editingTask || m_isSettingsDrawerOpen || m_viewingProject || m_editingProject
        || m_isAddProjectPresented || m_editingHabit || m_isAddHabitPresented || m_viewingNote || m_editingNote
        || m_isAddNotePresented;
}

void NavigationState::closeAllDrawers()
{
    // Every write is announced, also when the field already holds the value.
    constexpr Announce always = Announce::always;
    using N = NavigationState;
    // Fields are cleared and announced one by one, so a listener to an early signal can still find
    // isAnyDrawerOpen true because of a later field.
    publish(this, m_isAddSheetPresented, false, &N::isAddSheetPresentedChanged, always);
    publish(this, m_editingTask, std::nullopt, &N::editingTaskChanged, always);
    publish(this, m_preselectedProjectForTask, std::nullopt, &N::preselectedProjectForTaskChanged, always);
    publish(this, m_isSettingsDrawerOpen, false, &N::isSettingsDrawerOpenChanged, always);
    publish(this, m_viewingProject, std::nullopt, &N::viewingProjectChanged, always);
    publish(this, m_editingProject, std::nullopt, &N::editingProjectChanged, always);
    publish(this, m_isAddProjectPresented, false, &N::isAddProjectPresentedChanged, always);
    publish(this, m_editingHabit, std::nullopt, &N::editingHabitChanged, always);
    publish(this, m_isAddHabitPresented, false, &N::isAddHabitPresentedChanged, always);
    publish(this, m_viewingNote, std::nullopt, &N::viewingNoteChanged, always);
    publish(this, m_editingNote, std::nullopt, &N::editingNoteChanged, always);
    publish(this, m_isAddNotePresented, false, &N::isAddNotePresentedChanged, always);
}

bool NavigationState::queueBehindOpenDrawer(PendingDrawerAction action)
{
    if (!isAnyDrawerOpen())
        return false;
    // Stored before the closing, so a listener to a closing signal already finds the action
    // waiting.
    setPendingDrawerAction(std::move(action));
    closeAllDrawers();
    return true;
}

void NavigationState::openTaskEdit(const Item &item)
{
    if (!queueBehindOpenDrawer(PendingDrawerAction::taskEdit(item)))
        setEditingTask(item);
}

void NavigationState::openTaskAddWithProject(const Project &project)
{
    // Set first for the direct case, so that the project is in place when the sheet's signal goes
    // out.
    setPreselectedProjectForTask(project);
    // Closing clears the preset again; the pending action carries the project.
    if (!queueBehindOpenDrawer(PendingDrawerAction::taskAddWithProject(project)))
        setIsAddSheetPresented(true);
}

void NavigationState::openProjectAdd()
{
    if (!queueBehindOpenDrawer(PendingDrawerAction::projectAdd()))
        setIsAddProjectPresented(true);
}

void NavigationState::openProjectView(const Project &project)
{
    if (!queueBehindOpenDrawer(PendingDrawerAction::projectView(project)))
        setViewingProject(project);
}

void NavigationState::processPendingDrawerAction()
{
    if (!m_pendingDrawerAction)
        return;
    // Moving out of the optional does not empty it, hence the explicit reset. That reset comes
    // before the drawer opens, so a nested call made from one of the opening signals does not run
    // the same action again.
    const PendingDrawerAction action = std::move(*m_pendingDrawerAction);
    setPendingDrawerAction(std::nullopt);

    using Kind = PendingDrawerAction::Kind;
    // The type given to as must be the one the kind's factory stored, or std::get throws. A new
    // kind needs a case here, or its request is taken and dropped.
    switch (action.kind) {
    case Kind::projectView: setViewingProject(action.as<Project>()); break;
    case Kind::projectEdit: setEditingProject(action.as<Project>()); break;
    case Kind::habitEdit: setEditingHabit(action.as<Habit>()); break;
    case Kind::noteView: setViewingNote(action.as<Note>()); break;
    case Kind::noteEdit: setEditingNote(action.as<Note>()); break;
    case Kind::taskAddWithProject:
        // The preset was cleared when the earlier drawer closed, so it is restored here, before
        // the sheet is announced.
        setPreselectedProjectForTask(action.as<Project>());
        setIsAddSheetPresented(true);
        break;
    case Kind::taskEdit: setEditingTask(action.as<Item>()); break;
    case Kind::projectAdd: setIsAddProjectPresented(true); break;
    case Kind::habitAdd: setIsAddHabitPresented(true); break;
    case Kind::noteAdd: setIsAddNotePresented(true); break;
    }
}

void NavigationState::toggleSection(CollapsibleSection section)
{
    // Edits a copy, so the member changes only in publish, together with its signal. Toggling
    // tasks in a set holding just tasks empties it; toggling again puts it back.
    QSet<CollapsibleSection> sections = m_expandedSections;
    if (sections.contains(section))
        sections.remove(section);
    else
        sections.insert(section);
    publish(this, m_expandedSections, std::move(sections), &NavigationState::expandedSectionsChanged, Announce::always);
}

} // namespace wenu
