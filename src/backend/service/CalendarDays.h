#pragma once

#include "backend/api/ServiceError.h"
#include "backend/service/SessionUser.h"

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

namespace wenu {

// The id of the user's calendar_days row for the local day of date, made when
// there is none; the oldest when old data holds several. Items, subtasks,
// recurring completions and notes hang on it.
QCoro::Task<ServiceResult<QString>> calendarDayId(SessionUser user, QDateTime date);

} // namespace wenu
