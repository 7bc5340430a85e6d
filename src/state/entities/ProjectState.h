#pragma once

#include "backend/api/ProjectStore.h"
#include "state/core/Published.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"
#include "state/core/WriteResult.h"

#include "model/Project.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

namespace wenu {

// The user's projects and their actions: the list changes at once, then the
// write; a refused write puts the touched project back, a stored one reloads.
class ProjectState : public QObject
{
    Q_OBJECT

public:
    ProjectState(ProjectStore &store, const StateContext &context, QObject *parent = nullptr);

    const QList<Project> &projects() const { return m_projects; }

    QCoro::Task<> loadProjects();
    // The same; whether the stored projects are now shown.
    QCoro::Task<bool> reloadProjects();
    // The same for a picker that shows the list it has when the read fails:
    // the failure is only logged.
    QCoro::Task<> refreshProjectsQuietly();
    QCoro::Task<WriteResult<>> createProject(ProjectInput input);
    QCoro::Task<WriteResult<>> updateProject(QString id, ProjectInput input);
    QCoro::Task<WriteResult<>> deleteProject(QString id);

Q_SIGNALS:
    void projectsChanged();

private:
    ProjectStore &m_store;
    const StateContext &m_context;
    // The context of the quiet refresh: its failure goes to the log.
    StateContext m_loggingContext;
    QList<Project> m_projects;
    RecordList<Project> m_list;
};

} // namespace wenu
