#pragma once

#include "backend/api/ServiceError.h"
#include "backend/rest/RestResult.h"
#include "backend/rest/TableQuery.h"
#include "backend/rows/RowCodec.h"

#include <QList>

#include <type_traits>
#include <utility>

namespace wenu {

// A REST answer as the service sees it: the response, or why there is none.
using ServiceReply = ServiceResult<RestResponse>;

// The rows of a list read's answer, each turned into a value as it is decoded;
// a failed request or a row that does not decode is the operation's error.
template <typename Record, typename Convert>
auto rowsOf(const ServiceReply &result, Convert &&convert)
    -> ServiceResult<QList<std::invoke_result_t<Convert &, Record &&>>>
{
    if (!result)
        return ServiceError(result.error());
    auto decoded = decodeRows<Record>(result.value().body, std::forward<Convert>(convert));
    if (!decoded)
        return ServiceError(decoded.error());
    return std::move(decoded).value();
}

template <typename Record>
ServiceResult<QList<Record>> rowsOf(const ServiceReply &result)
{
    return rowsOf<Record>(result, [](Record &&record) { return std::move(record); });
}

// A write that answers with the written rows, all columns.
// The row a read by id brought, or none when the user has no such row.
template <typename T>
ServiceResult<std::optional<T>> firstRowOf(const ServiceResult<QList<T>> &rows)
{
    if (!rows)
        return rows.error();
    if (rows.value().isEmpty())
        return std::optional<T>();
    return std::optional<T>(rows.value().first());
}

inline TableQuery returningRow(TableQuery query)
{
    query.returning(QStringLiteral("*"));
    return query;
}

} // namespace wenu
