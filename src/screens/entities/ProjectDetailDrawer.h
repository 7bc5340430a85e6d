#pragma once

#include "panel/controls/PaintedList.h"
#include "panel/controls/TextLabel.h"
#include "screens/entities/EntityDrawer.h"
#include "screens/entities/EntityForms.h"

#include <optional>

namespace wenu {

class EntityAction;
class EntityButton;
class ProjectState;

// "Today", "Tomorrow" or "MMM d" of a task's day.
QString taskDayText(const QDateTime &day, const QDate &today);

// The tasks of one group of the project detail drawer, painted one row each:
// a checkbox, the name (struck through when complete) and the estimate and
// day. The checkbox toggles the task; the rest of the row opens it.
class ProjectTaskRows : public QWidget, public PaintedList
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const Item &task, bool complete)> onToggle;
        std::function<void(const Item &task)> onOpen;
    };

    ProjectTaskRows(Actions actions, std::function<QDate()> today, QWidget *parent = nullptr);
    void setTasks(const QList<Item> &tasks);
    const QList<Item> &tasks() const { return m_tasks; }
    QRect rowRect(int row) const;
    QRect checkboxRect(int row) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    int paintedRowCount() const override;
    QString paintedRowKey(int row) const override;
    QStringList paintedParts(int row) const override;
    std::optional<PaintedControl> paintedPart(int row, const QString &part) const override;
    void pressPaintedPart(int row, const QString &part) override;

private:
    QString metaText(const Item &task) const;

    Actions m_actions;
    std::function<QDate()> m_today;
    QList<Item> m_tasks;
};

// One project read-only: name, status, date range, description, goal,
// timeline and its tasks in "To Do" and "Completed", with "Create Task" and
// the button that marks it completed or active again.
class ProjectDetailDrawer : public EntityDrawer
{
    Q_OBJECT

public:
    struct Host
    {
        std::function<void()> close;
        std::function<void()> edit;
        std::function<void(const Project &project)> createTask;
        std::function<void(const Item &task)> openTask;
        std::function<void(const Item &task, bool complete)> toggleTask;
    };

    ProjectDetailDrawer(ProjectState &projects, Host host, std::function<QDate()> today, QWidget *parent = nullptr);

    void showProject(const std::optional<Project> &project, const QList<Item> &tasks);
    // What the status button sends: done ↔ active, completion with it, every other field as stored.
    static ProjectInput statusToggleInput(const Project &project);

    QLabel *nameLabel() const { return m_name; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *rangeLabel() const { return m_range; }
    ProjectTaskRows *todoRows() const { return m_todo; }
    ProjectTaskRows *completedRows() const { return m_completed; }
    QLabel *todoHeader() const { return m_todoHeader; }
    QLabel *completedHeader() const { return m_completedHeader; }
    QLabel *emptyTasksLabel() const { return m_noTasks; }
    QLabel *todoEmptyLabel() const { return m_todoEmpty; }
    QLabel *completedEmptyLabel() const { return m_completedEmpty; }
    EntityButton *createTaskButton() const { return m_createTask; }
    EntityButton *statusButton() const { return m_statusButton; }

private:
    QWidget *block(const QString &label, QLabel *value);
    void toggleStatus();

    ProjectState &m_projects;
    Host m_host;
    std::optional<Project> m_project;
    EntityAction *m_action;
    TextLabel *m_name;
    TextLabel *m_status;
    QWidget *m_statusDot;
    QWidget *m_rangeSwatch;
    TextLabel *m_range;
    QWidget *m_rangeBlock;
    TextLabel *m_description;
    QWidget *m_descriptionBlock;
    TextLabel *m_goal;
    QWidget *m_goalBlock;
    TextLabel *m_timeline;
    QWidget *m_timelineBlock;
    TextLabel *m_noTasks;
    QWidget *m_groups;
    TextLabel *m_todoHeader;
    TextLabel *m_todoEmpty;
    ProjectTaskRows *m_todo;
    TextLabel *m_completedHeader;
    TextLabel *m_completedEmpty;
    ProjectTaskRows *m_completed;
    EntityButton *m_createTask;
    EntityButton *m_statusButton;
};

} // namespace wenu
