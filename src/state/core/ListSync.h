#pragma once

#include "backend/api/ServiceError.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The two sequences every list of the state repeats. owner guards the list and
// the context across the await: once it is gone nothing is touched.

// A reload of list from fetch; a failure sets phrase + the error. Whether the
// rows were shown (a stale result is not).
template <typename Owner, typename Record>
QCoro::Task<bool> reloadList(QPointer<Owner> owner, RecordList<Record> &list,
                             QCoro::Task<ServiceResult<QList<Record>>> fetch, const StateContext &context,
                             const char *phrase)
{
    const auto ticket = list.beginReload();
    const ServiceResult<QList<Record>> result = co_await std::move(fetch);
    if (!owner)
        co_return false;
    if (!result) {
        context.reportFailure(phrase, result.error());
        co_return false;
    }
    co_return list.finishReload(ticket, result.value());
}

// Settles the optimistic change with the write's answer: a refusal rolls the
// change back and sets phrase + the error. The stored value, if any.
template <typename Owner, typename Record, typename T>
QCoro::Task<std::optional<T>>
settleChange(QPointer<Owner> owner, RecordList<Record> &list, typename RecordList<Record>::ChangeId change,
             QCoro::Task<ServiceResult<T>> write, const StateContext &context, const char *phrase)
{
    ServiceResult<T> result = co_await std::move(write);
    if (!owner)
        co_return std::nullopt;
    if (!result) {
        list.refuse(change);
        context.reportFailure(phrase, result.error());
        co_return std::nullopt;
    }
    list.confirm(change);
    co_return std::move(result).value();
}

} // namespace wenu
