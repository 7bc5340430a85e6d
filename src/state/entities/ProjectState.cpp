#include "state/entities/ProjectState.h"

#include "state/core/ListSync.h"
#include "state/core/TemporaryId.h"

#include <QPointer>

namespace wenu {

ProjectState::ProjectState(ProjectStore &store, const StateContext &context, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_context(context)
    , m_list(m_projects, [this](QList<Project> projects) {
        publish(this, m_projects, std::move(projects), &ProjectState::projectsChanged);
    })
{ }

QCoro::Task<> ProjectState::loadProjects()
{
    QPointer<ProjectState> self(this);
    co_await reloadList(self, m_list, m_store.fetchProjects(std::nullopt), m_context, "Failed to load projects: ");
}

QCoro::Task<bool> ProjectState::createProject(ProjectInput input)
{
    QPointer<ProjectState> self(this);
    Project temporary{temporaryId(),
                      input.name,
                      input.description.toOptional(),
                      input.status,
                      input.completed.value_or(false),
                      input.goal.toOptional(),
                      input.timeline.toOptional(),
                      std::nullopt,
                      std::nullopt,
                      std::nullopt};
    const auto change = m_list.insertFront(std::move(temporary));
    const bool stored = (co_await settleChange(self, m_list, change, m_store.createProject(input), m_context,
                                               "Failed to create project: "))
                            .has_value();
    if (stored && self)
        co_await loadProjects();
    co_return stored;
}

QCoro::Task<bool> ProjectState::updateProject(QString id, ProjectInput input)
{
    QPointer<ProjectState> self(this);
    const auto change = m_list.update(id, [&input](const Project &project) { return applyingInput(project, input); });
    const bool stored = (co_await settleChange(self, m_list, change, m_store.updateProject(id, input), m_context,
                                               "Failed to update project: "))
                            .has_value();
    if (stored && self)
        co_await loadProjects();
    co_return stored;
}

QCoro::Task<bool> ProjectState::deleteProject(QString id)
{
    QPointer<ProjectState> self(this);
    const auto change = m_list.remove(id);
    const bool stored = (co_await settleChange(self, m_list, change, m_store.deleteProject(id), m_context,
                                               "Failed to delete project: "))
                            .has_value();
    if (stored && self)
        co_await loadProjects();
    co_return stored;
}

} // namespace wenu
