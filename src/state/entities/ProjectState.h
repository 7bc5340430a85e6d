#pragma once

#include "backend/api/ProjectStore.h"
#include "state/core/Published.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"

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
    QCoro::Task<bool> createProject(ProjectInput input);
    QCoro::Task<bool> updateProject(QString id, ProjectInput input);
    QCoro::Task<bool> deleteProject(QString id);

Q_SIGNALS:
    void projectsChanged();

private:
    ProjectStore &m_store;
    const StateContext &m_context;
    QList<Project> m_projects;
    RecordList<Project> m_list;
};

} // namespace wenu
