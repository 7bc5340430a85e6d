#pragma once

#include "backend/api/ServiceError.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"
#include "state/core/WorkAway.h"
#include "state/core/WriteResult.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace wenu {

// The two sequences every list of the state repeats. owner guards the list and
// the context across the await: once it is gone nothing is touched.

// From this many rows on, a reload's rows are compared with the list shown off
// the caller's thread: a pass over thousands of records costs a frame.
constexpr qsizetype compareAwayFrom = 1000;

// A reload of list from fetch; a failure sets phrase + the error. Whether the
// rows were shown (a stale result is not).
template <typename Owner, typename Record>
QCoro::Task<bool> reloadList(QPointer<Owner> owner, RecordList<Record> &list,
                             QCoro::Task<ServiceResult<QList<Record>>> fetch, const StateContext &context,
                             const char *phrase)
{
    const auto ticket = list.beginReload();
    ServiceResult<QList<Record>> result = co_await std::move(fetch);
    if (!owner)
        co_return false;
    if (!result) {
        context.reportFailure(phrase, result.error());
        co_return false;
    }
    QList<Record> rows = std::move(result).value();
    // Another publication while the rows were compared (an edit, another
    // reload) sends them back to be compared with what shows now; after a few
    // tries they are compared here.
    constexpr int comparisonsAway = 3;
    for (int attempt = 0; attempt < comparisonsAway && rows.size() >= compareAwayFrom; ++attempt) {
        if (!list.isCurrent(ticket))
            co_return false;
        auto prepared = std::make_shared<typename RecordList<Record>::PreparedReload>(list.prepareReload(ticket, rows));
        co_await runAway([prepared] { prepared->compare(); });
        if (!owner) {
            releaseAway(std::move(prepared));
            co_return false;
        }
        const std::optional<bool> shown = list.finishPreparedReload(prepared);
        // Rows that were not shown, or the previous list, are freed there.
        releaseAway(std::move(prepared));
        if (shown)
            co_return *shown;
    }
    co_return list.finishReload(ticket, std::move(rows));
}

// Settles the optimistic change with the write's answer: a refusal rolls the
// change back and reports phrase + the error, which the result also carries.
template <typename Owner, typename Record, typename T>
QCoro::Task<WriteResult<T>>
settleChange(QPointer<Owner> owner, RecordList<Record> &list, typename RecordList<Record>::ChangeId change,
             QCoro::Task<ServiceResult<T>> write, const StateContext &context, const char *phrase)
{
    ServiceResult<T> result = co_await std::move(write);
    if (!owner)
        co_return WriteRefusal::whenCancelled();
    if (!result) {
        list.refuse(change);
        co_return context.reportRefusal(phrase, result.error());
    }
    list.confirm(change);
    co_return std::move(result).value();
}

// The reload after a stored write; when it fails, the stored record takes the
// place of the one shown as shownId (an optimistic row's stand-in), so that a
// later edit names the stored row.
template <typename Owner, typename Record>
QCoro::Task<> reloadOrShowStored(QPointer<Owner> owner, RecordList<Record> &list, QCoro::Task<bool> reload,
                                 QString shownId, Record stored)
{
    const bool reloaded = co_await std::move(reload);
    if (owner && !reloaded)
        list.replaceRecord(shownId, stored);
}

} // namespace wenu
