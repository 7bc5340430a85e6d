/*
 * Sends one user's table requests through the session, which is held by a QPointer and tested
 * before each use. The row helpers build on each other: updateRow and checkOwnership shape a query
 * and pass it to write, which goes through send and reduces the reply to success or an error.
 */
#include "backend/service/SessionUser.h"

#include "backend/service/SupabaseSession.h"

#include <QUuid>

namespace wenu {

SessionUser::SessionUser(SupabaseSession *session, QString id)
    : m_session(session)
    , m_id(std::move(id))
{ }

QString SessionUser::newRowId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<ServiceReply> SessionUser::send(TableQuery query) const
{
    if (!m_session)
        co_return ServiceError::cancelled();
    co_return co_await m_session->send(std::move(query));
}

QCoro::Task<ServiceReply> SessionUser::sendAway(TableQuery query, WorkerNetwork::Digest digest,
                                                WorkerNetwork::Stream stream) const
{
    if (!m_session)
        co_return ServiceError::cancelled();
    co_return co_await m_session->send(std::move(query), std::move(digest), std::move(stream));
}

QCoro::Task<ServiceResult<Done>> SessionUser::write(TableQuery query) const
{
    const ServiceReply result = co_await send(std::move(query));
    if (!result)
        co_return ServiceError(result.error());
    co_return Done{};
}

QCoro::Task<ServiceResult<Done>> SessionUser::updateRow(TableQuery query, QString keyColumn) const
{
    // The key column is asked back so that single() has a row to judge: an id that matches nothing
    // gives an error, not an empty success.
    query.returning(keyColumn);
    co_return co_await write(std::move(query.single()));
}

QCoro::Task<ServiceResult<Done>> SessionUser::checkOwnership(QString table, QString rowId) const
{
    // Both filters apply together, so a row of another user and a row that does not exist fail in
    // the same way.
    TableQuery query = TableQuery::select(table, QStringLiteral("id"))
                           .eq(QStringLiteral("id"), rowId)
                           .eq(QStringLiteral("user_id"), m_id);
    co_return co_await write(std::move(query.single()));
}

QCoro::Task<> SessionUser::announce(QString table) const
{
    // Without a session this ends silently, since the caller gets no result to check.
    if (m_session)
        co_await m_session->announce(std::move(table));
}

QCoro::Task<std::optional<AuthUser>> SessionUser::authUser() const
{
    if (!m_session)
        co_return std::nullopt;
    co_return co_await m_session->getCurrentUser();
}

} // namespace wenu
