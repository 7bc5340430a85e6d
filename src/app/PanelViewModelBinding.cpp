/*
 * Links the panel's view model to the application state in three ways. The constructor installs
 * callbacks that let the model run state actions, pull() copies state fields into the model after
 * any watched signal, and push() writes three toggles back when the model changes. Those three
 * fields flow both ways, so one change can pass through pull() and push() in turn; the round ends
 * only if setting an unchanged value emits nothing.
 */
#include "app/PanelViewModelBinding.h"

#include "panel/content/PanelViewModel.h"
#include "state/AppState.h"

namespace wenu {

PanelViewModelBinding::PanelViewModelBinding(AppState &state, PanelViewModel &model, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_model(model)
{
    NavigationState &navigation = state.navigationState();
    // These callbacks capture the state objects, not the binding, and the destructor does not
    // remove them. They stay callable after the binding is gone, so the state must live as long as
    // the model may use them.
    model.toggleSection = [&navigation](CollapsibleSection section) { navigation.toggleSection(section); };
    model.openProjectAdd = [&navigation] { navigation.openProjectAdd(); };
    TaskState &tasks = state.taskState();
    model.reorderTasks = [&tasks](QString taskId, int newIndex) {
        return tasks.reorderTasks(std::move(taskId), newIndex);
    };

    // The first pull comes before push() is connected. The fields are copied one at a time, and a
    // change signal partway through could otherwise write the model's starting toggles over the
    // state's values.
    pull();
    connect(&state.accountState(), &AccountState::isProfileLoadedChanged, this, &PanelViewModelBinding::pull);
    for (auto signal : {&NavigationState::isShowingAccountSettingsChanged, &NavigationState::isShowingTaskStatsChanged,
                        &NavigationState::isShowingWorkSessionStatsChanged,
                        &NavigationState::isSettingsDrawerOpenChanged, &NavigationState::expandedSectionsChanged})
        connect(&navigation, signal, this, &PanelViewModelBinding::pull);
    connect(&state.insightState(), &InsightState::isShowingInsightsDrawerChanged, this, &PanelViewModelBinding::pull);
    connect(&tasks, &TaskState::tasksCalendarExpandedChanged, this, &PanelViewModelBinding::pull);
    connect(&tasks, &TaskState::tasksShowRecurringChanged, this, &PanelViewModelBinding::pull);
    connect(&state.workSessionState(), &WorkSessionState::workSessionsCalendarExpandedChanged, this,
            &PanelViewModelBinding::pull);
    connect(&model, &PanelViewModel::changed, this, &PanelViewModelBinding::push);
}

// Copies all the fields whichever signal arrived, so a newly mirrored field needs a line here and
// a connection in the constructor.
void PanelViewModelBinding::pull()
{
    const NavigationState &navigation = m_state.navigationState();
    m_model.setIsProfileLoaded(m_state.accountState().isProfileLoaded());
    m_model.setIsShowingAccountSettings(navigation.isShowingAccountSettings());
    m_model.setIsShowingTaskStats(navigation.isShowingTaskStats());
    m_model.setIsShowingWorkSessionStats(navigation.isShowingWorkSessionStats());
    m_model.setIsSettingsDrawerOpen(navigation.isSettingsDrawerOpen());
    m_model.setExpandedSections(navigation.expandedSections());
    m_model.setIsShowingInsightsDrawer(m_state.insightState().isShowingInsightsDrawer());
    m_model.setTasksCalendarExpanded(m_state.taskState().tasksCalendarExpanded());
    m_model.setTasksShowRecurring(m_state.taskState().tasksShowRecurring());
    m_model.setWorkSessionsCalendarExpanded(m_state.workSessionState().workSessionsCalendarExpanded());
}

// Only the toggles the panels flip on the model itself travel back.
void PanelViewModelBinding::push()
{
    m_state.taskState().setTasksCalendarExpanded(m_model.tasksCalendarExpanded());
    m_state.taskState().setTasksShowRecurring(m_model.tasksShowRecurring());
    m_state.workSessionState().setWorkSessionsCalendarExpanded(m_model.workSessionsCalendarExpanded());
}

} // namespace wenu
