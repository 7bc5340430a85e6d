/*
 * Converts between a stored item and the editor's form, in both directions. formFor fills the form
 * from an item, or with defaults for a new one, and itemInputFrom turns the form back into what
 * should be saved. The way back compares the form with the edited item: a field left unset in the
 * result means no change, and a clear is sent only where the item holds something to clear.
 */
#include "screens/tasks/TaskEditorForm.h"

#include "model/InputText.h"

#include <algorithm>

namespace wenu {

std::optional<Project> projectOf(const Item &item, const QList<Project> &projects)
{
    if (!item.projectId)
        return std::nullopt;
    const auto found = std::find_if(projects.cbegin(), projects.cend(),
                                    [&item](const Project &project) { return project.id == *item.projectId; });
    return found == projects.cend() ? std::nullopt : std::optional<Project>(*found);
}

TaskEditorForm formFor(const std::optional<Item> &task, const QList<Project> &projects, const QDateTime &now)
{
    TaskEditorForm form;
    form.dueDate = now;
    if (!task)
        return form;
    form.name = task->name;
    form.notes = task->description.value_or(QString());
    // The form's type is only task or event, so a recurring item shows as a task here and
    // isRecurring carries the rest. itemInputFrom turns the pair back into the recurring type.
    form.type = task->type == ItemType::recurring ? ItemType::task : task->type;
    form.priority = task->priority;
    form.dueDate = task->calendarDate.value_or(now);
    form.estimate = task->expectedMinutes ? QString::number(*task->expectedMinutes) : QString();
    form.selectedProject = projectOf(*task, projects);
    form.isRecurring = task->recurring;
    for (const qint64 day : task->consistencyDays)
        form.selectedDays.insert(int(day));
    return form;
}

namespace {

// An update on the day the item already has leaves its calendar day alone, so
// that the save does not look that day up again.
bool keepsItsDay(const TaskEditorForm &form, const std::optional<Item> &edited)
{
    // Compared by local calendar day, so 09:00 and 15:00 on one date count as the same day. An
    // item that was recurring never counts, so its due date is written when recurrence is switched
    // off.
    return edited && !edited->recurring && edited->calendarDate
        && edited->calendarDate->toLocalTime().date() == form.dueDate.toLocalTime().date();
}

} // namespace

ItemInput itemInputFrom(const TaskEditorForm &form, const std::optional<Item> &edited)
{
    ItemInput input{};
    input.name = form.name;
    input.type = form.isRecurring ? ItemType::recurring : form.type;
    input.priority = form.priority;
    input.recurring = form.isRecurring;

    if (!form.notes.isEmpty())
        input.description = form.notes;
    else if (edited && edited->description && !edited->description->isEmpty())
        input.description = FieldEdit<QString>::clear();

    if (form.selectedProject) {
        input.projectName = form.selectedProject->name;
        input.projectId = form.selectedProject->id;
    } else if (form.projectRemoved && edited && (edited->projectId || edited->projectName)) {
        input.projectName = FieldEdit<QString>::clear();
        input.projectId = FieldEdit<QString>::clear();
    }

    // Text that gives no number but is not empty sets nothing, so an update keeps the stored
    // minutes.
    if (const std::optional<qint64> minutes = parseWholeNumber(form.estimate))
        input.expectedMinutes = *minutes;
    else if (form.estimate.isEmpty() && edited && edited->expectedMinutes)
        input.expectedMinutes = FieldEdit<qint64>::clear();

    if (form.isRecurring) {
        // A set has no fixed order; sorting sends {5, 1, 3} out as 1, 3, 5.
        QList<int> days(form.selectedDays.cbegin(), form.selectedDays.cend());
        std::sort(days.begin(), days.end());
        for (const int day : days)
            input.consistencyDays.append(day);
    } else if (!keepsItsDay(form, edited)) {
        input.calendarDate = form.dueDate;
    }
    return input;
}

} // namespace wenu
