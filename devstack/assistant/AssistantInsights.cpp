/*
 * Reads and deletes one user's insights through SQL run as that user by asCaller. A fetch first
 * makes sure that the user has a cache row, then reads its time and the ordered list, and builds
 * the reply only when every statement succeeded.
 */
#include "devstack/assistant/AssistantInsights.h"

#include "devstack/core/DevContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace wenu::devstack {

namespace {

// Values are bound by position, so their order must follow the question marks in the SQL. After
// success the query stands before the first row, ready for next().
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok && error)
        *error = query.lastError().text();
    return ok;
}

} // namespace

AssistantInsights::AssistantInsights(DevContext &context)
    : m_context(context)
{ }

std::optional<QJsonObject> AssistantInsights::fetch(const Caller &caller, bool forceRefresh, QString *error) const
{
    QJsonArray recommendations;
    QString cachedAt;
    const bool ok = m_context.asCaller(caller, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // The list counts as computed when it last changed; a user whose list
        // never changed gets the time of their first fetch.
        if (!run(query,
                 QStringLiteral("INSERT INTO assistant.insight_cache (user_id) VALUES (CAST(? AS uuid))"
                                " ON CONFLICT (user_id) DO NOTHING"),
                 {caller.userId}, error))
            return false;
        // Formatted in UTC with milliseconds and a literal Z, so the session's time zone does not
        // affect the text.
        if (!run(query,
                 QStringLiteral("SELECT to_char(cached_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')"
                                " FROM assistant.insight_cache WHERE user_id = CAST(? AS uuid)"),
                 {caller.userId}, error))
            return false;
        if (query.next())
            cachedAt = query.value(0).toString();
        // Equal sort_order values fall back to creation time and then id, which keeps the order
        // stable between fetches.
        if (!run(query,
                 QStringLiteral("SELECT assistant.insight_json(i) FROM assistant.insights i"
                                " WHERE i.user_id = CAST(? AS uuid) ORDER BY i.sort_order, i.created_at, i.id"),
                 {caller.userId}, error))
            return false;
        while (query.next())
            recommendations.append(QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object());
        return true;
    });
    if (!ok)
        return std::nullopt;
    // forceRefresh changes only the cached flag; the list is read from the table either way.
    // Default behaviors are asked for exactly when the list is empty.
    QJsonObject reply{
        {QStringLiteral("recommendations"), recommendations},
        {QStringLiteral("showDefaultBehaviors"), recommendations.isEmpty()},
        {QStringLiteral("cached"), !forceRefresh},
    };
    if (!cachedAt.isEmpty())
        reply.insert(QStringLiteral("cachedAt"), cachedAt);
    return reply;
}

bool AssistantInsights::remove(const Caller &caller, const QString &insightId, QString *error) const
{
    return m_context.asCaller(caller, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        return run(query, QStringLiteral("DELETE FROM assistant.insights WHERE user_id = CAST(? AS uuid) AND id = ?"),
                   {caller.userId, insightId}, error);
    });
}

} // namespace wenu::devstack
