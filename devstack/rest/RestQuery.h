#pragma once

#include "devstack/rest/RestError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wenu::devstack {

// One entry of a select list: "*", a column, or an embedded many-to-one
// relation with its own list ("calendar_days(date)"). Renaming ("day:date") is
// not offered, so no name of the caller's choosing ever reaches the SQL.
struct RestSelectItem
{
    enum class Kind { star, column, embed };
    Kind kind = Kind::column;
    QString name;
    QList<RestSelectItem> children; // embed only
    // Not defaulted: QList cannot compare a type that is still incomplete.
    bool operator==(const RestSelectItem &other) const;
};

struct RestFilter
{
    enum class Op { eq, neq, gt, gte, lt, lte, in, is };
    QString column;
    Op op = Op::eq;
    QStringList values; // one for the comparisons, the members for in, the keyword for is
    bool operator==(const RestFilter &) const = default;
};

struct RestOrderTerm
{
    enum class Nulls { unspecified, first, last };
    QString column;
    bool descending = false;
    Nulls nulls = Nulls::unspecified;
    bool operator==(const RestOrderTerm &) const = default;
};

// The query string of a REST request, parsed but not yet checked against the schema.
struct RestQuery
{
    QList<RestSelectItem> select; // empty: every column
    QList<RestFilter> filters;
    QList<RestOrderTerm> order;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
    std::optional<QStringList> columns; // an insert's or update's columns= list
    std::optional<QStringList> onConflict; // an upsert's on_conflict= columns
    bool operator==(const RestQuery &) const = default;

    // encodedQuery: the query as it came on the wire; '+' reads as a blank and
    // %XX as its byte, as the hosted service decodes it.
    static std::optional<RestQuery> parse(const QByteArray &encodedQuery, RestError *error);
    static std::optional<QList<RestSelectItem>> parseSelect(const QString &text, RestError *error);
    static std::optional<RestFilter> parseFilter(const QString &column, const QString &text, RestError *error);
    static std::optional<QList<RestOrderTerm>> parseOrder(const QString &text, RestError *error);
    // "a,b" or, as the official clients send it, "\"a\",\"b\"".
    static std::optional<QStringList> parseColumns(const QString &text, RestError *error);
};

} // namespace wenu::devstack
