#pragma once

#include "model/Item.h"
#include "model/Project.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace wenu {

// The task editor's fields as the user leaves them.
struct TaskEditorForm
{
    QString name;
    QString notes;
    ItemType type = ItemType::task; // task or event; recurrence is its own switch
    Priority priority = Priority::medium;
    QDateTime dueDate;
    QString estimate; // minutes as typed
    std::optional<Project> selectedProject;
    // The user chose "No Project" since the form was filled.
    bool projectRemoved = false;
    bool isRecurring = false;
    QSet<int> selectedDays; // 0 = Sunday ... 6 = Saturday

    bool operator==(const TaskEditorForm &) const = default;
};

// The form for a new item (none) or filled from an item. The item's project is
// found among projects by id: two projects may share a name.
TaskEditorForm formFor(const std::optional<Item> &task, const QList<Project> &projects, const QDateTime &now);
std::optional<Project> projectOf(const Item &item, const QList<Project> &projects);

// What submitting the form asks to store, for a new item or an update of
// edited. An update clears a field only when the user emptied it (the notes,
// the estimate) or chose "No Project" while the item had one; a field the form
// could not show (a project that is not among the loaded ones) is kept, and
// so is the calendar day of an item saved on its own day.
ItemInput itemInputFrom(const TaskEditorForm &form, const std::optional<Item> &edited);

} // namespace wenu
