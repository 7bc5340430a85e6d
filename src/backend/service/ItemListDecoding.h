#pragma once

#include "backend/api/Decoded.h"
#include "model/Item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <QCoro/QCoroTask>

namespace wenu {

// A reply's item rows as items, each subtask with its parent's name; rows
// whose created_at does not parse get unparsedTime.
Decoded<QList<Item>> decodeItemList(const QByteArray &body, const QDateTime &unparsedTime);

// The same on a worker thread, so that a reload of thousands of items costs the
// caller's event loop no frame; resumes on the calling thread. The clock is read
// here, on the calling thread.
QCoro::Task<Decoded<QList<Item>>> decodeItemListAway(QByteArray body);

} // namespace wenu
