// The steps the table operations of SupabaseService share.

#include "backend/service/SupabaseService.h"

namespace wenu {

// An empty function switches broadcasting off again.
void SupabaseService::setChangeBroadcaster(std::function<QCoro::Task<>(QString table)> broadcaster)
{
    m_changeBroadcaster = std::move(broadcaster);
}

// Does nothing without a broadcaster, and gives no result that a table operation could fail on.
QCoro::Task<> SupabaseService::broadcastChange(QString table)
{
    if (m_changeBroadcaster)
        co_await m_changeBroadcaster(std::move(table));
}

// single() turns an empty answer into an error, so a missing row and another user's row both fail.
QCoro::Task<ServiceResult<Done>> SupabaseService::checkOwnership(QString table, QString id, QString userId)
{
    TableQuery query = TableQuery::select(table, QStringLiteral("id"))
                           .eq(QStringLiteral("id"), id)
                           .eq(QStringLiteral("user_id"), userId);
    co_return co_await write(std::move(query.single()));
}

} // namespace wenu
