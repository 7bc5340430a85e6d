#pragma once

#include "screens/chatrender/PreviewData.h"
#include "screens/chatrender/ReviewData.h"

#include <QJsonObject>
#include <QString>

// What a reply's blocks may hold: as much as a person can read and confirm on
// a card, however much the server sends. What is left out is counted and the
// card says so; a text past its bound ends in "…".
namespace wenu::replybounds {

inline constexpr qsizetype previewItems = 50;
// In each of the day review's two task lists.
inline constexpr qsizetype reviewTasks = 50;
inline constexpr qsizetype reviewProjects = 20;
// Names and titles: items, tasks, projects, milestones.
inline constexpr qsizetype nameLength = 300;
// Descriptions, bodies, the encouragement.
inline constexpr qsizetype textLength = 2000;
// What a pill or a field of a few words shows: types, dates, priorities,
// timelines, durations, ids.
inline constexpr qsizetype labelLength = 100;

// Keeps the first limit elements of the array under key; how many went. A
// key that holds no array is left for the strict decoder to refuse.
qint64 keepFirst(QJsonObject &object, QLatin1StringView key, qsizetype limit);

// text cut to limit UTF-16 units, its end "…", a surrogate pair kept whole.
QString cut(const QString &text, qsizetype limit);

void cutTexts(PreviewData &preview);
void cutTexts(ReviewData &review);

} // namespace wenu::replybounds
