/*
 * Turns an Item into the texts, flags and colours that a task row shows, with no painting here.
 * TaskRowLook::of gathers them once into a value, and rowDescription reads that value rather than
 * the item, so the spoken text follows what is shown. The done state and the title tone are pure
 * functions of their arguments, kept apart because they also depend on hover, editing and a
 * completion just made.
 */
#include "screens/tasks/TaskRowLook.h"

#include "panel/format/DurationText.h"
#include "panel/format/TaskNameText.h"
#include "screens/tasks/TaskLook.h"

#include <QStringList>

#include <algorithm>

namespace wenu {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

QString TaskRowLook::flowingName(const QString &name)
{
    if (std::none_of(name.cbegin(), name.cend(), isLineBreak))
        return name;
    QString flowing = name;
    // Each break character becomes one space, so the length stays the same: "a\r\nb" turns into
    // "a", two spaces and "b".
    std::replace_if(flowing.begin(), flowing.end(), isLineBreak, QChar(u' '));
    return flowing;
}

QString TaskRowLook::shownName(const QString &name)
{
    return flowingName(shownTaskName(name));
}

TaskRowLook TaskRowLook::of(const Item &item)
{
    TaskRowLook look;
    look.name = shownName(item.name);
    // A project name that is absent and one that is empty both end in the "No Project" label.
    const bool hasProject = item.projectName && !item.projectName->isEmpty();
    look.projectLabel = hasProject ? *item.projectName : QStringLiteral("No Project");
    // The parent's id decides whether there is a badge, so a subtask without a parent name still
    // gets one.
    if (item.parentItemId)
        look.subtaskBadge = item.parentTaskName ? shownTaskName(*item.parentTaskName) : QStringLiteral("Subtask");
    if (item.expectedMinutes)
        look.estimate = formatCompactMinutes(*item.expectedMinutes);
    look.showsRecurrence = item.recurring || item.parentRecurringId.has_value();
    look.priority = item.priority;
    return look;
}

bool isDoneInRow(const Item &item, bool isTransientCompleted)
{
    return item.complete || isTransientCompleted;
}

bool completionAfterToggle(const Item &item, bool isTransientCompleted)
{
    return !isDoneInRow(item, isTransientCompleted);
}

TitleTone titleTone(bool isEditing, bool done, bool rowHovered)
{
    // The order ranks the tones: editing beats done, and done beats hover, so a completed row
    // under the pointer keeps its done tone.
    if (isEditing)
        return TitleTone::editing;
    if (done)
        return TitleTone::done;
    return rowHovered ? TitleTone::hovered : TitleTone::normal;
}

PriorityMark priorityMark(Priority priority)
{
    switch (priority) {
    case Priority::low: return {QStringLiteral("arrowtriangle.down.fill"), theme::successGreen()};
    case Priority::medium: return {QStringLiteral("arrowtriangle.right.fill"), theme::systemOrange()};
    case Priority::high: return {QStringLiteral("arrowtriangle.up.fill"), tasklook::priorityHigh()};
    }
    return {};
}

QString priorityName(Priority priority)
{
    switch (priority) {
    case Priority::low: return QStringLiteral("Low");
    case Priority::medium: return QStringLiteral("Medium");
    case Priority::high: return QStringLiteral("High");
    }
    return {};
}

QString rowDescription(const TaskRowLook &look)
{
    // A high priority recurring task without estimate, project or parent reads "High priority,
    // Recurring, No Project".
    QStringList parts{priorityName(look.priority) + QStringLiteral(" priority")};
    if (look.estimate)
        parts << *look.estimate;
    if (look.showsRecurrence)
        parts << QStringLiteral("Recurring");
    parts << look.projectLabel;
    if (look.subtaskBadge)
        parts << *look.subtaskBadge;
    return parts.join(QStringLiteral(", "));
}

} // namespace wenu
