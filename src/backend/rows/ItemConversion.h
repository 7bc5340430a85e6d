#pragma once

#include "backend/rows/ItemRows.h"

#include "model/Item.h"

#include <QByteArray>

#include <optional>

namespace wenu {

// The items table stores a priority as a number: 3, 5 and 8 are written, and
// any number reads back by range (none → medium, ≤ 3 low, 4–6 medium, ≥ 7 high).
qint64 priorityScore(Priority priority);
Priority priorityFromScore(std::optional<qint64> score);

// The one reader of an ItemRecord's fields. Defaults: an unknown type text is a
// task, recurring null is false, consistency_days null is empty; a created_at
// that does not parse is the current time; parentTaskName stays absent.
Item makeItem(const ItemRecord &record);
// The same, taking the record's texts over instead of sharing them.
Item makeItem(ItemRecord &&record);

// A list response of items rows, read as strictly as decodeRows<ItemRecord>()
// and turned into items as makeItem() does, without building the texts an item
// does not keep. This is the reader of every item list.
Decoded<QList<Item>> decodeItems(const QByteArray &json);
// The same with the created_at of rows whose time does not parse given, for a
// decode away from the thread that owns the clock.
Decoded<QList<Item>> decodeItems(const QByteArray &json, const QDateTime &unparsedTime);
// The same, appended to items, so that the rows of a list read in runs go
// straight to their place; on an error, the rows appended are to be dropped.
std::optional<DecodingError> decodeItemsInto(const QByteArray &json, const QDateTime &unparsedTime, QList<Item> &items);

} // namespace wenu
