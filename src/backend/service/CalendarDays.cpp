#include "backend/service/CalendarDays.h"

#include "backend/rows/CalendarDayFormatter.h"
#include "backend/rows/ItemRows.h"

namespace wenu {

namespace {

const QString calendarDaysTable = QStringLiteral("calendar_days");

// A unique-key violation: another call made the day's row first.
bool isConflict(const ServiceError &error)
{
    const BackendError *backend = error.as<BackendError>();
    return backend && backend->kind == BackendError::Kind::http && backend->httpStatus == 409;
}

QCoro::Task<ServiceResult<std::optional<QString>>> findDay(SessionUser user, QString day)
{
    TableQuery query = TableQuery::select(calendarDaysTable, QString::fromLatin1(CalendarDayRecord::select));
    query.eq(QStringLiteral("date"), day)
        .eq(QStringLiteral("user_id"), user.id())
        .order(QStringLiteral("created_at"), TableQuery::ascending, TableQuery::Nulls::last)
        .limit(1);
    const ServiceReply reply = co_await user.send(std::move(query));
    const auto rows = rowsOf<CalendarDayRecord>(reply);
    if (!rows)
        co_return rows.error();
    if (rows.value().isEmpty())
        co_return std::optional<QString>();
    co_return std::optional<QString>(rows.value().first().id);
}

} // namespace

// Only a read that finds no row leads to an insert, so a failed read can never
// add a second row for the day.
QCoro::Task<ServiceResult<QString>> calendarDayId(SessionUser user, QDateTime date)
{
    const QString day = CalendarDayFormatter::format(date);
    const auto found = co_await findDay(user, day);
    if (!found)
        co_return found.error();
    if (found.value())
        co_return *found.value();

    const auto created = co_await user.insertOnce<CalendarDayRecord>(
        calendarDaysTable, encodePayload(CalendarDayInsertPayload{user.id(), day}),
        QString::fromLatin1(CalendarDayRecord::select));
    if (created)
        co_return created.value().id;
    if (!isConflict(created.error()))
        co_return created.error();

    // Another call made the row in the meantime.
    const auto again = co_await findDay(user, day);
    if (!again)
        co_return again.error();
    if (again.value())
        co_return *again.value();
    co_return created.error();
}

} // namespace wenu
