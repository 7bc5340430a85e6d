/*
 * Keeps the projects on show in step with the store, with two ways to read them: a normal reload
 * that reports failure through the shared context, and a quiet one that reports it to the log.
 * Writes change m_list first, settle against the store's answer and then reload. A QPointer tells
 * the coroutines after each suspension whether the state still exists.
 */
#include "state/entities/ProjectState.h"

#include "base/Log.h"
#include "state/core/ListSync.h"
#include "state/core/TemporaryId.h"

#include <QPointer>

namespace wenu {

// m_loggingContext shares the clock of context but has its own failure handler. It is a member so
// that it lasts while a quiet refresh is suspended.
ProjectState::ProjectState(ProjectStore &store, const StateContext &context, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_context(context)
    , m_loggingContext{context.clock,
                       [](const QString &message) { logLine(QStringLiteral("❌"), escapedForLog(message)); }}
    , m_list(m_projects, [this](QList<Project> projects) {
        publish(this, m_projects, std::move(projects), &ProjectState::projectsChanged);
    })
{ }

QCoro::Task<> ProjectState::loadProjects()
{
    co_await reloadProjects();
}

QCoro::Task<bool> ProjectState::reloadProjects()
{
    QPointer<ProjectState> self(this);
    co_return co_await reloadList(self, m_list, m_store.fetchProjects(std::nullopt), m_context,
                                  "Failed to load projects: ");
}

QCoro::Task<> ProjectState::refreshProjectsQuietly()
{
    QPointer<ProjectState> self(this);
    // Fills the same list as reloadProjects; only the context and the message differ. The bool is
    // dropped, so a caller cannot tell whether the refresh worked.
    co_await reloadList(self, m_list, m_store.fetchProjects(std::nullopt), m_loggingContext,
                        "Failed to fetch projects: ");
}

QCoro::Task<WriteResult<>> ProjectState::createProject(ProjectInput input)
{
    QPointer<ProjectState> self(this);
    // Stands in for the project until the store answers. Where the input leaves completed out, the
    // row shows as not completed.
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
    // Copied out first, because the next line moves temporary away.
    const QString shownId = temporary.id;
    const auto change = m_list.insertFront(std::move(temporary));
    const WriteResult<Project> created = co_await settleChange(self, m_list, change, m_store.createProject(input),
                                                               m_context, "Failed to create project: ");
    // Needs both tests: a refused write has no value to read, and reloadProjects needs a living
    // state.
    if (created && self)
        co_await reloadOrShowStored(self, m_list, reloadProjects(), shownId, created.value());
    co_return storedOrRefused(created);
}

QCoro::Task<WriteResult<>> ProjectState::updateProject(QString id, ProjectInput input)
{
    QPointer<ProjectState> self(this);
    // input lives in the coroutine's frame, so the captured reference outlasts the suspensions
    // below.
    const auto change = m_list.update(id, [&input](const Project &project) { return applyingInput(project, input); });
    const WriteResult<Project> updated = co_await settleChange(self, m_list, change, m_store.updateProject(id, input),
                                                               m_context, "Failed to update project: ");
    if (updated && self)
        co_await reloadOrShowStored(self, m_list, reloadProjects(), id, updated.value());
    // Drops the stored project and keeps only success or refusal, using a local and no member.
    co_return storedOrRefused(updated);
}

QCoro::Task<WriteResult<>> ProjectState::deleteProject(QString id)
{
    QPointer<ProjectState> self(this);
    // Taken off the list before the store is asked; the returned change is what settleChange later
    // settles.
    const auto change = m_list.remove(id);
    const WriteResult<> deleted =
        co_await settleChange(self, m_list, change, m_store.deleteProject(id), m_context, "Failed to delete project: ");
    // On a failed reload the project stays removed: it is gone in the backend.
    if (deleted && self)
        co_await reloadProjects();
    co_return deleted;
}

} // namespace wenu
