#pragma once

#include "backend/api/Decoded.h"
#include "model/Item.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace wenu {

// A reply's item rows as items, each subtask with its parent's name; rows
// whose created_at does not parse get unparsedTime.
Decoded<QList<Item>> decodeItemList(const QByteArray &body, const QDateTime &unparsedTime);

// The same on the decoding thread, waiting for it: that thread ends soon after
// its last decode, and frees the decoder's buffers (megabytes after a large
// reload) with it, which a caller's thread that lives on would keep.
Decoded<QList<Item>> decodeItemListOnDecodingThread(QByteArray body, const QDateTime &unparsedTime);

} // namespace wenu
