#pragma once

#include "model/Habit.h"
#include "model/Item.h"
#include "model/Note.h"
#include "model/Project.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace wenu {

// The forms' one trimming rule: spaces and tabs go from both ends, line
// breaks stay with whatever lies beyond them.
QString trimmedSpacesAndTabs(const QString &text);

// What the habit add and edit drawers hold.
struct HabitForm
{
    QString name;
    QString description;
    QSet<int> days; // 0 = Sunday ... 6 = Saturday
    bool active = true;

    // Every day selected, active.
    static HabitForm fresh();
    static HabitForm of(const Habit &habit);

    bool canSave() const;
    void toggleDay(int day);
    // Trimmed name, a blank description absent, the days ascending and their count as the weekly target.
    HabitInput toInput() const;
};

// What the note add and edit drawers hold; the body is free text.
struct NoteForm
{
    QString title;
    QString body;

    static NoteForm of(const Note &note);
    bool canSave() const;
    QString savedTitle() const;
    QString savedBody() const;
};

// What the project add and edit drawers hold. An edit remembers the project
// it was filled from, so a field the user emptied is sent as cleared while a
// field the form never had stays as stored.
struct ProjectForm
{
    QString name;
    QString description;
    ProjectStatus status = ProjectStatus::active;
    bool isRanged = false;
    QDateTime startDate;
    QDateTime endDate;
    qint64 selectedColorIndex = 0;
    std::optional<Project> original;

    // An empty form: the range from now to a week later.
    static ProjectForm fresh(const QDateTime &now);
    static ProjectForm of(const Project &project, const QDateTime &now);

    // The range is compared by local calendar day: a project may start and end on one day.
    bool endsBeforeStart() const;
    bool isFormValid() const;
    ProjectInput toInput() const;
};

// The project's tasks: by the project's id where an item names one, else by its exact name.
QList<Item> projectTasks(const Project &project, const QList<Item> &tasks);
// The projects shown as cards, and those in the done group; paused ones are in neither.
QList<Project> activeProjects(const QList<Project> &projects);
QList<Project> completedProjects(const QList<Project> &projects);

} // namespace wenu
