#pragma once

#include "model/Item.h"

#include <QColor>
#include <QString>

#include <optional>

namespace wenu {

// What a task row shows of its item, decided apart from painting.
struct TaskRowLook
{
    QString name;
    QString projectLabel;
    std::optional<QString> subtaskBadge;
    std::optional<QString> estimate;
    bool showsRecurrence = false;
    Priority priority = Priority::medium;

    static TaskRowLook of(const Item &item);
    // A stored name may hold line breaks; the row shows it as one flowing
    // text. Most names have none and are shared, not copied.
    static QString flowingName(const QString &name);
    // What the row shows and says of a name: the flowing name, or "Untitled"
    // for one that is only blanks (shownTaskName).
    static QString shownName(const QString &name);
    bool operator==(const TaskRowLook &) const = default;
};

// The row counts as done when its item is complete or has just been completed.
bool isDoneInRow(const Item &item, bool isTransientCompleted);
// What pressing the checkbox asks for: the negation of done.
bool completionAfterToggle(const Item &item, bool isTransientCompleted);

enum class TitleTone { editing, done, hovered, normal };
TitleTone titleTone(bool isEditing, bool done, bool rowHovered);

// The priority mark: its symbol and colour.
struct PriorityMark
{
    QString symbol;
    QColor color;
};
PriorityMark priorityMark(Priority priority);
QString priorityName(Priority priority); // "Low", "Medium", "High"

// What a screen reader hears after the row's name: priority, estimate,
// recurrence, project and parent.
QString rowDescription(const TaskRowLook &look);

} // namespace wenu
