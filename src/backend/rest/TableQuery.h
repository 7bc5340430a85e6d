#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

namespace wenu {

// One request to the backend's REST interface over a table: a read with a
// column list, filters, ordering and a limit, or an insert, update or delete.
// Every filter value is percent-encoded in full and list members are quoted,
// so no value can change the shape of the query. Table and column names must
// be plain identifiers; anything else makes the query invalid and the client
// refuses to send it.
//
//   TableQuery::select("items", "*, calendar_days(date)")
//       .eq("user_id", userId)
//       .order("sort_index", TableQuery::ascending, TableQuery::Nulls::last)
//       .limit(10);
class TableQuery
{
public:
    enum class Method { get, post, patch, remove };
    enum Direction { ascending, descending };
    // Where rows with a null sort key go; unspecified leaves it to the backend
    // (nulls last when ascending, first when descending).
    enum class Nulls { unspecified, first, last };

    static TableQuery select(const QString &table, const QString &columns = QStringLiteral("*"));
    static TableQuery insert(const QString &table, const QJsonObject &row);
    static TableQuery insert(const QString &table, const QJsonArray &rows);
    static TableQuery update(const QString &table, const QJsonObject &changes);
    static TableQuery remove(const QString &table);

    TableQuery &eq(const QString &column, const QString &value);
    TableQuery &neq(const QString &column, const QString &value);
    TableQuery &gt(const QString &column, const QString &value);
    TableQuery &gte(const QString &column, const QString &value);
    TableQuery &lt(const QString &column, const QString &value);
    TableQuery &lte(const QString &column, const QString &value);
    TableQuery &in(const QString &column, const QStringList &values);
    // Copies of this query, each with an in.(…) filter on the next of values,
    // in order, as many to a copy as keep its query string within maxQueryBytes
    // (one to a copy when a single value does not fit). None for no values.
    QList<TableQuery> inPieces(const QString &column, const QStringList &values, qsizetype maxQueryBytes) const;
    TableQuery &isNull(const QString &column);

    // Adds a sort term after the ones already given.
    TableQuery &order(const QString &column, Direction direction, Nulls nulls = Nulls::unspecified);
    TableQuery &limit(qint64 count);
    // Exactly one row must match; the response body is that row as an object.
    // Otherwise the backend answers 406.
    TableQuery &single();
    // Writes only: the backend answers with the written rows, these columns.
    // Without it a write asks for no rows back.
    TableQuery &returning(const QString &columns = QStringLiteral("*"));
    // What an insert does with a row whose `column` value is stored already:
    // skip it (its answer leaves the row out) or overwrite the stored row's
    // written columns. The backend's row-level security still decides which
    // stored rows may be overwritten.
    enum class Duplicates { ignore, merge };
    TableQuery &onConflict(const QString &column, Duplicates duplicates);

    bool isValid() const { return !m_problem; }
    // Why the query is invalid; empty when it is valid.
    QString problem() const { return m_problem.value_or(QString()); }

    Method method() const { return m_method; }
    QByteArray methodName() const;
    QString table() const { return m_table; }
    bool isSingle() const { return m_single; }

    // The query string, every key and value percent-encoded.
    QByteArray encodedQuery() const;
    // baseUrl's scheme, host and path prefix + /rest/v1/<table>?<query>.
    QUrl url(const QUrl &baseUrl) const;
    // Accept, and for writes Prefer. The client adds the keys and content type.
    QList<std::pair<QByteArray, QByteArray>> headers() const;
    // The JSON body of an insert or update; empty otherwise.
    QByteArray body() const { return m_body; }

    bool operator==(const TableQuery &) const = default;

private:
    TableQuery(Method method, const QString &table);

    TableQuery &filter(const QString &column, const QString &operation);
    bool checkColumn(const QString &column);
    void fail(const QString &problem);

    Method m_method = Method::get;
    QString m_table;
    std::optional<QString> m_columns; // the select= parameter, blanks removed
    QList<std::pair<QString, QString>> m_filters; // column, "op.value" (not yet encoded)
    QStringList m_order;
    std::optional<qint64> m_limit;
    std::optional<std::pair<QString, Duplicates>> m_onConflict;
    bool m_single = false;
    QByteArray m_body;
    std::optional<QString> m_problem;
};

} // namespace wenu
