/*
 * Limits a decoded block in two stages. First keepFirst shortens the JSON arrays before decoding
 * and reports how many elements went; afterwards the cutTexts overloads shorten the decoded
 * strings in place, all through cut. Numbers pass unchanged.
 */
#include "screens/chatrender/ReplyBounds.h"

#include <QJsonArray>

namespace wenu::replybounds {

namespace {

void cutIn(QString &text, qsizetype limit)
{
    text = cut(text, limit);
}

// An absent text stays absent; a present one goes to the overload above.
void cutIn(std::optional<QString> &text, qsizetype limit)
{
    if (text)
        cutIn(*text, limit);
}

void cutTexts(PreviewItem &item)
{
    cutIn(item.name, nameLength);
    cutIn(item.type, labelLength);
    cutIn(item.date, labelLength);
    cutIn(item.description, textLength);
    cutIn(item.priority, labelLength);
    cutIn(item.body, textLength);
    cutIn(item.title, nameLength);
    cutIn(item.project_id, labelLength);
    cutIn(item.project_name, nameLength);
}

} // namespace

// With 53 elements and a limit of 50, the object keeps the first 50 and the result is 3. An array
// within the limit stays untouched and gives 0.
qint64 keepFirst(QJsonObject &object, QLatin1StringView key, qsizetype limit)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return 0;
    const QJsonArray all = value.toArray();
    if (all.size() <= limit)
        return 0;
    QJsonArray kept;
    for (qsizetype i = 0; i < limit; ++i)
        kept.append(all.at(i));
    object.insert(key, kept);
    return all.size() - limit;
}

QString cut(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // One unit is reserved for the ellipsis, so limit must be at least 1. A text of 301 units cut
    // to 300 keeps 299 and adds one.
    qsizetype end = limit - 1;
    // If the last kept unit opens a surrogate pair, it goes too, and the result is one unit
    // shorter than limit.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.first(end) + QChar(0x2026);
}

void cutTexts(PreviewData &preview)
{
    cutIn(preview.type, labelLength);
    cutIn(preview.projectName, nameLength);
    cutIn(preview.projectDescription, textLength);
    cutIn(preview.timeline, labelLength);
    cutIn(preview.milestoneName, nameLength);
    cutIn(preview.milestoneDuration, labelLength);
    if (preview.items) {
        for (PreviewItem &item : *preview.items)
            cutTexts(item);
    }
    if (preview.item)
        cutTexts(*preview.item);
}

void cutTexts(ReviewData &review)
{
    cutIn(review.encouragement, textLength);
    // Pointers let one loop edit both lists in place; listing the lists themselves would copy
    // them.
    for (QList<ReviewTaskItem> *tasks : {&review.completedTasks, &review.remainingTasks}) {
        for (ReviewTaskItem &task : *tasks) {
            cutIn(task.name, nameLength);
            cutIn(task.project, nameLength);
        }
    }
    for (QString &project : review.projects)
        cutIn(project, nameLength);
}

} // namespace wenu::replybounds
