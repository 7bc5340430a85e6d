#pragma once

#include "backend/api/AuthUser.h"
#include "backend/api/ServiceError.h"
#include "backend/service/ServiceRows.h"

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

class SupabaseSession;

// The signed-in user as a store's operation sees it: the id its reads, updates
// and deletes filter by, and the session to send through with that user's
// token. Only SupabaseSession::asUser() makes one, so a store cannot send a
// request without a signed-in user. A copy is cheap; once the session is gone
// every request gives the cancelled error.
class SessionUser
{
public:
    // The user's id in lower case.
    const QString &id() const { return m_id; }

    QCoro::Task<ServiceReply> send(TableQuery query) const;
    // A request whose answer carries nothing the caller reads.
    QCoro::Task<ServiceResult<Done>> write(TableQuery query) const;
    // An update of exactly one row, which asks for that row's keyColumn back
    // as a single object: an update that touched no row fails (and one that
    // would touch several is undone), rather than reporting a write of nothing.
    QCoro::Task<ServiceResult<Done>> updateRow(TableQuery query, QString keyColumn) const;
    // The query's one row as Record; no row or several fail.
    template <typename Record>
    QCoro::Task<ServiceResult<Record>> fetchSingle(TableQuery query) const;
    // Succeeds only when table holds exactly one row with this id and the user's user_id.
    QCoro::Task<ServiceResult<Done>> checkOwnership(QString table, QString rowId) const;
    // Tells the user's other devices that table changed; never fails.
    QCoro::Task<> announce(QString table) const;
    // The session's user, as SupabaseSession::getCurrentUser() gives it.
    QCoro::Task<std::optional<AuthUser>> authUser() const;

private:
    friend class SupabaseSession;
    SessionUser(SupabaseSession *session, QString id);

    QPointer<SupabaseSession> m_session;
    QString m_id;
};

template <typename Record>
QCoro::Task<ServiceResult<Record>> SessionUser::fetchSingle(TableQuery query) const
{
    query.single();
    const ServiceReply reply = co_await send(std::move(query));
    if (!reply)
        co_return reply.error();
    Decoded<Record> decoded = decodeRow<Record>(reply.value().body);
    if (!decoded)
        co_return ServiceError(decoded.error());
    co_return std::move(decoded).value();
}

} // namespace wenu
