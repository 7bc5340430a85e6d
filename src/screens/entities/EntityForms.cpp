/*
 * Holds the values behind the habit, note and project drawers: a stored record is copied into an
 * editable form, the drawer changes its fields, a validity check decides whether it may be saved,
 * and the form is turned into trimmed text or a whole input for the state to write. The list
 * filters at the end choose which tasks and projects a screen shows. Everything works on plain
 * values, with the current time passed in.
 */
#include "screens/entities/EntityForms.h"

#include <algorithm>

namespace wenu {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only spaces and tabs count as blank here, so a text holding just a line break is kept.
std::optional<QString> nonBlank(const QString &text)
{
    const QString trimmed = trimmedSpacesAndTabs(text);
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

} // namespace

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    // Stopping at begin covers an all-blank text: for three spaces the first loop ends with begin
    // at 3, this one does not run, and the result is empty.
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

HabitForm HabitForm::fresh()
{
    return {QString(), QString(), {0, 1, 2, 3, 4, 5, 6}, true};
}

HabitForm HabitForm::of(const Habit &habit)
{
    HabitForm form{habit.name, habit.description.value_or(QString()), {}, habit.active};
    for (const qint64 day : habit.consistencyDays)
        form.days.insert(int(day));
    return form;
}

bool HabitForm::canSave() const
{
    return !trimmedSpacesAndTabs(name).isEmpty();
}

void HabitForm::toggleDay(int day)
{
    // remove() tells whether the day was there, so one call both tests and clears it.
    if (!days.remove(day))
        days.insert(day);
}

HabitInput HabitForm::toInput() const
{
    QList<qint64> ascending;
    for (const int day : days)
        ascending.append(day);
    // A QSet has no fixed order, so days 5, 1 and 3 are sorted to 1, 3, 5; the target sent with
    // them is 3.
    std::sort(ascending.begin(), ascending.end());
    return {trimmedSpacesAndTabs(name), nonBlank(description), ascending.size(), std::nullopt, ascending, active};
}

NoteForm NoteForm::of(const Note &note)
{
    return {note.title, note.body};
}

bool NoteForm::canSave() const
{
    return !savedTitle().isEmpty();
}

QString NoteForm::savedTitle() const
{
    return trimmedSpacesAndTabs(title);
}

QString NoteForm::savedBody() const
{
    return trimmedSpacesAndTabs(body);
}

ProjectForm ProjectForm::fresh(const QDateTime &now)
{
    ProjectForm form;
    form.startDate = now;
    form.endDate = now.addDays(7);
    return form;
}

ProjectForm ProjectForm::of(const Project &project, const QDateTime &now)
{
    // Starting from a fresh form gives every missing date a default: a project with only a start
    // date keeps it, ends a week from now, and counts as unranged.
    ProjectForm form = fresh(now);
    form.name = project.name;
    form.description = project.description.value_or(QString());
    form.status = project.status;
    form.isRanged = project.startDate && project.endDate;
    if (project.startDate)
        form.startDate = *project.startDate;
    if (project.endDate)
        form.endDate = *project.endDate;
    form.selectedColorIndex = project.colorIndex.value_or(0);
    form.original = project;
    return form;
}

bool ProjectForm::endsBeforeStart() const
{
    // Times of day are dropped: 18:00 to 09:00 on the same day is still a valid range.
    return endDate.toLocalTime().date() < startDate.toLocalTime().date();
}

bool ProjectForm::isFormValid() const
{
    return !trimmedSpacesAndTabs(name).isEmpty() && !(isRanged && endsBeforeStart());
}

ProjectInput ProjectForm::toInput() const
{
    ProjectInput input;
    input.name = trimmedSpacesAndTabs(name);
    input.status = original ? status : ProjectStatus::active;
    // A blank text is expected to arrive as "keep" and is turned into a clear below only if the
    // stored text was not empty and has been changed. Emptying "Plan" clears it; typing spaces
    // where nothing was stored changes nothing.
    input.description = nonBlank(description);
    // Only what this form showed and the user emptied is cleared.
    if (original && input.description.isKeep() && description != original->description.value_or(QString())
        && original->description && !original->description->isEmpty())
        input.description = FieldEdit<QString>::clear();
    if (isRanged) {
        input.startDate = startDate;
        input.endDate = endDate;
        input.colorIndex = selectedColorIndex;
    } else if (original && original->startDate && original->endDate) {
        // Both dates must have been stored: a project with just one was shown as unranged, so
        // saving it must not wipe that date.
        input.startDate = FieldEdit<QDateTime>::clear();
        input.endDate = FieldEdit<QDateTime>::clear();
    }
    return input;
}

QList<Item> projectTasks(const Project &project, const QList<Item> &tasks)
{
    QList<Item> matched;
    for (const Item &task : tasks) {
        const bool matches =
            task.projectId ? *task.projectId == project.id : task.projectName && *task.projectName == project.name;
        if (matches)
            matched.append(task);
    }
    return matched;
}

QList<Project> activeProjects(const QList<Project> &projects)
{
    QList<Project> shown;
    std::copy_if(projects.begin(), projects.end(), std::back_inserter(shown),
                 [](const Project &project) { return project.status == ProjectStatus::active; });
    return shown;
}

QList<Project> completedProjects(const QList<Project> &projects)
{
    QList<Project> shown;
    std::copy_if(projects.begin(), projects.end(), std::back_inserter(shown),
                 [](const Project &project) { return project.status == ProjectStatus::done; });
    return shown;
}

} // namespace wenu
