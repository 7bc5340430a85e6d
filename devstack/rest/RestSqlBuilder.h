#pragma once

#include "devstack/rest/RestError.h"
#include "devstack/rest/RestQuery.h"
#include "devstack/rest/RestSchema.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace wenu::devstack {

// What an insert does with a row whose conflict key (on_conflict=, else the
// primary key) is stored already, as Prefer: resolution=… asks.
enum class RestDuplicates { ignore, merge };

// One SQL statement with its positional ("?") parameters.
struct RestStatement
{
    QString sql;
    QVariantList bindings;
    bool operator==(const RestStatement &) const = default;
};

// Turns a parsed request into SQL. Table, column and relation names come only
// from the schema (an unknown one is an error, never text in the SQL); every
// value from the request is a parameter. Postgres builds the JSON itself, so
// its text forms (timestamps, dates, arrays, jsonb) are the hosted service's.
//
// Writes that return rows yield one result row: the number of rows, the rows
// as a JSON array, and the first row as a JSON object. A write without
// returning is the bare statement; its count is the number of affected rows.
// A read yields each row as JSON text, ready to be streamed. Embedded
// relations are joined.
class RestSqlBuilder
{
public:
    RestSqlBuilder(const RestSchema &schema, const RestTable &table);

    std::optional<RestStatement> read(const RestQuery &query, RestError *error) const;
    // rowsJson: a JSON array of objects whose keys are `columns`; with
    // keysVary, a row may lack some of them and takes the column's default.
    // With duplicates, a row whose conflict key is stored is skipped or merged
    // (its written columns overwritten), under the table's row-level security.
    std::optional<RestStatement> insert(const RestQuery &query, const QStringList &columns, const QString &rowsJson,
                                        bool keysVary, bool returning, std::optional<RestDuplicates> duplicates,
                                        RestError *error) const;
    std::optional<RestStatement> insert(const RestQuery &query, const QStringList &columns, const QString &rowsJson,
                                        bool keysVary, bool returning, RestError *error) const
    {
        return insert(query, columns, rowsJson, keysVary, returning, std::nullopt, error);
    }
    // rowJson: a JSON object whose keys are `columns`.
    std::optional<RestStatement> update(const RestQuery &query, const QStringList &columns, const QString &rowJson,
                                        bool returning, RestError *error) const;
    std::optional<RestStatement> remove(const RestQuery &query, bool returning, RestError *error) const;

private:
    // The select list over alias; the joins of its embeds are appended to *joins.
    std::optional<QString> selectList(const RestTable &table, const QList<RestSelectItem> &items, const QString &alias,
                                      int *aliasCount, QString *joins, RestError *error) const;
    std::optional<QString> where(const RestQuery &query, QVariantList *bindings, RestError *error) const;
    std::optional<QString> orderBy(const RestQuery &query, RestError *error) const;
    bool checkBodyColumns(const QStringList &columns, RestError *error) const;
    // The ON CONFLICT clause of an upsert; empty for a plain insert.
    std::optional<QString> conflictClause(const RestQuery &query, const QStringList &columns,
                                          std::optional<RestDuplicates> duplicates, RestError *error) const;
    // The selected rows of a source (a table or the write's rows), aliased _t0.
    std::optional<QString> rowSource(const QString &from, const QString &conditions, const QString &paging,
                                     const RestQuery &query, RestError *error) const;
    std::optional<RestStatement> write(const RestQuery &query, const QString &statement, QVariantList bindings,
                                       bool returning, RestError *error) const;
    QString qualifiedTable() const;

    const RestSchema &m_schema;
    const RestTable &m_table;
};

} // namespace wenu::devstack
