#pragma once

#include "backend/rows/WorkSessionRows.h"

#include "model/WorkSession.h"

#include <optional>

namespace wenu {

// The readers of work-session rows. None fails: a required timestamp that does
// not parse is the current time, an optional one is absent.

WorkSession makeWorkSession(const WorkSessionRecord &record);
// itemName is none for a task just recorded.
WorkSessionTask makeWorkSessionTask(const WorkSessionTaskRecord &record,
                                    std::optional<QString> itemName = std::nullopt);
// The name of the embedded item, absent without one.
WorkSessionTask makeWorkSessionTaskWithItemName(const WorkSessionTaskJoinedRecord &record);
WorkSessionDistraction makeWorkSessionDistraction(const WorkSessionDistractionRecord &record);
WorkSessionNotification makeWorkSessionNotification(const WorkSessionNotificationRecord &record);

} // namespace wenu
