#pragma once

#include "backend/api/ProjectStore.h"

namespace wenu {

class SupabaseSession;

// The user's projects, newest first; every write is announced as "projects".
class SupabaseProjectStore : public ProjectStore
{
public:
    // session must outlive the store.
    explicit SupabaseProjectStore(SupabaseSession &session);

    QCoro::Task<ServiceResult<QList<Project>>>
    fetchProjects(std::optional<ProjectStatus> status = std::nullopt) override;
    QCoro::Task<ServiceResult<Project>> createProject(ProjectInput input) override;
    QCoro::Task<ServiceResult<Project>> updateProject(QString id, ProjectInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteProject(QString id) override;

private:
    SupabaseSession &m_session;
};

} // namespace wenu
