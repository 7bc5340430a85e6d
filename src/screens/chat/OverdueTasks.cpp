/*
 * Reads a task list out of the loosely typed context of an insight's action. Each step down, from
 * context to array to object to text field, checks the type it finds and gives up with nothing
 * instead of converting.
 */
#include "screens/chat/OverdueTasks.h"

namespace wenu {

namespace {

std::optional<QString> textField(const AnyCodable::Object &object, const QString &key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    // Text only: an id sent as the number 42 counts as missing, while an empty string is passed on
    // as a value.
    if (const auto *text = std::get_if<QString>(&it->second.value))
        return *text;
    return std::nullopt;
}

} // namespace

std::optional<QList<OverdueTask>> overdueTasksFromInsight(const DynamicInsight &insight)
{
    const std::optional<AnyCodable::Object> &context = insight.action.context;
    if (!context || context->empty())
        return std::nullopt;
    const auto tasks = context->find(QStringLiteral("tasks"));
    if (tasks == context->end())
        return std::nullopt;
    const auto *entries = std::get_if<AnyCodable::Array>(&tasks->second.value);
    if (!entries)
        return std::nullopt;
    QList<OverdueTask> result;
    for (const AnyCodable &entry : *entries) {
        // A list holding anything but objects is no task list at all.
        const auto *object = std::get_if<AnyCodable::Object>(&entry.value);
        if (!object)
            return std::nullopt;
        const std::optional<QString> id = textField(*object, QStringLiteral("id"));
        const std::optional<QString> name = textField(*object, QStringLiteral("name"));
        const std::optional<QString> day = textField(*object, QStringLiteral("scheduled_date"));
        // Order is kept: of three objects whose second lacks a name, the first and third remain.
        if (id && name && day)
            result.append(OverdueTask{*id, *name, *day});
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace wenu
