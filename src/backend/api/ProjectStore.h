/*
 * Declares the asynchronous operations that list, create, update and delete projects, giving a
 * value or a ServiceError.
 */
#pragma once

#include "backend/api/ServiceError.h"
#include "model/Project.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

class ProjectStore
{
public:
    virtual ~ProjectStore() = default;

    // Default arguments follow the static type, so calls through this interface use nullopt
    // whatever an override declares.
    virtual QCoro::Task<ServiceResult<QList<Project>>>
    fetchProjects(std::optional<ProjectStatus> status = std::nullopt) = 0;
    virtual QCoro::Task<ServiceResult<Project>> createProject(ProjectInput input) = 0;
    virtual QCoro::Task<ServiceResult<Project>> updateProject(QString id, ProjectInput input) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteProject(QString id) = 0;
};

} // namespace wenu
