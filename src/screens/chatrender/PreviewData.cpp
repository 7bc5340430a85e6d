/*
 * Converts preview blocks to JSON and back. In both directions the code for a whole preview leans
 * on the code for a single item, so the key spellings of each pair must stay in step. Reading goes
 * through a JsonReader, whose finish yields either a complete value or nothing. The count of items
 * left out has no key, so a round trip loses it.
 */
#include "screens/chatrender/PreviewData.h"

namespace wenu {

// Nothing separates the two parts: "Run" with date "Mon" gives "RunMon". Items with equal name and
// date share an id, whatever their other fields hold.
QString PreviewItem::id() const
{
    return name + date.value_or(QString());
}

QJsonObject toJson(const PreviewItem &item)
{
    QJsonObject json;
    putJson(json, "name", item.name);
    putJson(json, "type", item.type);
    putJson(json, "date", item.date);
    putJson(json, "description", item.description);
    putJson(json, "priority", item.priority);
    putJson(json, "target_per_week", item.target_per_week);
    putJson(json, "body", item.body);
    putJson(json, "title", item.title);
    putJson(json, "expected_minutes", item.expected_minutes);
    putJson(json, "project_id", item.project_id);
    putJson(json, "project_name", item.project_name);
    return json;
}

QJsonObject toJson(const PreviewData &preview)
{
    QJsonObject json;
    putJson(json, "type", preview.type);
    putJson(json, "project_name", preview.projectName);
    putJson(json, "project_description", preview.projectDescription);
    putJson(json, "timeline", preview.timeline);
    putJson(json, "milestone_name", preview.milestoneName);
    putJson(json, "milestone_duration", preview.milestoneDuration);
    // An absent list leaves the key out, while a present but empty one writes an empty array, so
    // the JSON keeps the two apart.
    if (preview.items) {
        QJsonArray items;
        for (const PreviewItem &item : *preview.items)
            items.append(toJson(item));
        json.insert(QLatin1String("items"), items);
    }
    if (preview.item)
        json.insert(QLatin1String("item"), toJson(*preview.item));
    return json;
}

template <>
std::optional<PreviewItem> fromJson<PreviewItem>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // Values fill the members by position, so these calls must follow the struct's declaration
    // order; two optional texts swapped would still compile and land in each other's fields.
    return r.finish(PreviewItem{
        r.text("name"),
        r.optionalText("type"),
        r.optionalText("date"),
        r.optionalText("description"),
        r.optionalText("priority"),
        r.optionalInteger("target_per_week"),
        r.optionalText("body"),
        r.optionalText("title"),
        r.optionalInteger("expected_minutes"),
        r.optionalText("project_id"),
        r.optionalText("project_name"),
    });
}

template <>
std::optional<PreviewData> fromJson<PreviewData>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // itemsLeftOut has no value here and keeps its default 0 until boundedPreview sets it.
    return r.finish(PreviewData{
        r.text("type"),
        r.optionalText("project_name"),
        r.optionalText("project_description"),
        r.optionalText("timeline"),
        r.optionalText("milestone_name"),
        r.optionalText("milestone_duration"),
        r.optionalList<PreviewItem>("items"),
        r.optionalValue<PreviewItem>("item"),
    });
}

} // namespace wenu
