#pragma once

#include "backend/api/AuthUser.h"
#include "backend/api/ServiceError.h"
#include "backend/rest/WorkerNetwork.h"
#include "backend/service/ServiceRows.h"

#include <QJsonObject>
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
    // The same, sent and read off the calling thread, where digest gets a
    // successful answer: for answers too large to read here without costing frames.
    // With a stream, the answer's pieces go to it there as they are read.
    QCoro::Task<ServiceReply> sendAway(TableQuery query, WorkerNetwork::Digest digest,
                                       WorkerNetwork::Stream stream = {}) const;
    // A request whose answer carries nothing the caller reads.
    QCoro::Task<ServiceResult<Done>> write(TableQuery query) const;
    // An update of exactly one row, which asks for that row's keyColumn back
    // as a single object: an update that touched no row fails (and one that
    // would touch several is undone), rather than reporting a write of nothing.
    QCoro::Task<ServiceResult<Done>> updateRow(TableQuery query, QString keyColumn) const;
    // The query's one row as Record; no row or several fail.
    template <typename Record>
    QCoro::Task<ServiceResult<Record>> fetchSingle(TableQuery query) const;
    // Inserts row into table under an id chosen here and gives the stored row
    // (these columns) as Record. Sending the insert twice stores it once: a
    // second arrival (Qt sends a request again by itself when the connection
    // drops before the answer) is skipped by the backend and the row read back.
    template <typename Record>
    QCoro::Task<ServiceResult<Record>> insertOnce(QString table, QJsonObject row, QString columns) const;
    // Succeeds only when table holds exactly one row with this id and the user's user_id.
    QCoro::Task<ServiceResult<Done>> checkOwnership(QString table, QString rowId) const;
    // Tells the user's other devices that table changed; never fails.
    QCoro::Task<> announce(QString table) const;
    // The session's user, as SupabaseSession::getCurrentUser() gives it.
    QCoro::Task<std::optional<AuthUser>> authUser() const;

private:
    friend class SupabaseSession;
    // A new row's id: a random UUID in the lower-case text the tables hold.
    static QString newRowId();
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

template <typename Record>
QCoro::Task<ServiceResult<Record>> SessionUser::insertOnce(QString table, QJsonObject row, QString columns) const
{
    const QString id = newRowId();
    row.insert(QStringLiteral("id"), id);
    TableQuery insert = TableQuery::insert(table, row);
    insert.onConflict(QStringLiteral("id"), TableQuery::Duplicates::ignore).returning(columns);
    const ServiceReply reply = co_await send(std::move(insert));
    ServiceResult<QList<Record>> rows = rowsOf<Record>(reply);
    if (!rows)
        co_return rows.error();
    if (!rows.value().isEmpty())
        co_return std::move(rows.value().first());
    // An earlier arrival of this very insert stored the row.
    TableQuery stored = TableQuery::select(table, columns);
    stored.eq(QStringLiteral("id"), id);
    co_return co_await fetchSingle<Record>(std::move(stored));
}

} // namespace wenu
