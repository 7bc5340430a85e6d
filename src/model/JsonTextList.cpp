/*
 * Converts between string lists and JSON arrays, keeping order and duplicates.
 */
#include "model/JsonTextList.h"

namespace wenu {

std::optional<QStringList> textList(const QJsonValue &json)
{
    if (!json.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue &member : json.toArray()) {
        // One member of another type rejects the whole list; an empty array gives an empty list.
        if (!member.isString())
            return std::nullopt;
        texts.append(member.toString());
    }
    return texts;
}

QJsonArray toJsonArray(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return array;
}

} // namespace wenu
