/*
 * Assembles parameterised SQL that reads, inserts, updates or deletes the rows of one table. The
 * public methods collect clause texts from the helpers; rowSource builds the SELECT both for reads
 * and for the rows a write gives back, and write finishes all three kinds of change. The "?" marks
 * are positional, so bindings have to be appended in the order their marks stand in the finished
 * text. A helper returning an optional string uses nullopt for a failure and an empty string for a
 * clause that isn't needed, and callers must keep the two apart.
 */
#include "devstack/rest/RestSqlBuilder.h"

namespace wenu::devstack {

namespace {

// Names the main table in reads and writes alike, and the written rows in the outer select of a
// write, so the same column texts fit each of them. Embeds are numbered from _t1 and can't collide
// with it.
const QString rootAlias = QStringLiteral("_t0");

QString columnOf(const QString &alias, const QString &column)
{
    return alias + QLatin1Char('.') + quotedIdentifier(column);
}

QString joined(const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(quotedIdentifier(column));
    return quoted.join(QLatin1String(", "));
}

// A name from the schema as an SQL string literal.
QString quotedLiteral(QString name)
{
    return QLatin1Char('\'') + name.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// A value as a text parameter; an empty value stays text (a null QString would bind as NULL).
QVariant parameter(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// Lets a caller report an error and return in one statement. T has to be named at the call, as
// nothing in the arguments gives it away; a null error pointer just drops the message.
template <typename T>
std::optional<T> failWith(RestError *error, RestError value)
{
    if (error)
        *error = std::move(value);
    return std::nullopt;
}

} // namespace

// Both are kept as references, so the schema and the table must outlive the builder.
RestSqlBuilder::RestSqlBuilder(const RestSchema &schema, const RestTable &table)
    : m_schema(schema)
    , m_table(table)
{ }

// Also serves as a row type: NULL::public."orders" tells the json_populate functions which columns
// and types to produce.
QString RestSqlBuilder::qualifiedTable() const
{
    return QStringLiteral("public.") + quotedIdentifier(m_table.name);
}

// Calls itself for nested embeds. The alias counter is shared through the whole recursion, which
// keeps aliases unique across the statement, while each level collects its joins in a string of
// its own.
std::optional<QString> RestSqlBuilder::selectList(const RestTable &table, const QList<RestSelectItem> &items,
                                                  const QString &alias, int *aliasCount, QString *joins,
                                                  RestError *error) const
{
    // No items means every column, for the main table and for an embed without children alike.
    if (items.isEmpty())
        return alias + QLatin1String(".*");
    QStringList parts;
    for (const RestSelectItem &item : items) {
        switch (item.kind) {
        case RestSelectItem::Kind::star: parts.append(alias + QLatin1String(".*")); break;
        case RestSelectItem::Kind::column:
            if (!table.hasColumn(item.name))
                return failWith<QString>(error, RestError::unknownColumn(table.name, item.name));
            parts.append(columnOf(alias, item.name));
            break;
        case RestSelectItem::Kind::embed: {
            const QList<RestRelation> relations = table.relationsTo(item.name);
            // Stays null when there is no relation, when there are several, or when the one target
            // isn't in the schema.
            const RestTable *target = relations.size() == 1 ? m_schema.table(relations.first().target) : nullptr;
            // Has to come before the test for a null target, or an ambiguous embed would be
            // reported as a missing one.
            if (relations.size() > 1)
                return failWith<QString>(
                    error,
                    RestError{300, QStringLiteral("PGRST201"),
                              QStringLiteral("Could not embed because more than one relationship was found "
                                             "for '%1' and '%2'")
                                  .arg(table.name, item.name)});
            if (!target)
                return failWith<QString>(
                    error,
                    RestError{400, QStringLiteral("PGRST200"),
                              QStringLiteral("Could not find a relationship between '%1' and '%2' in the "
                                             "schema cache")
                                  .arg(table.name, item.name),
                              QStringLiteral("Searched for a foreign key relationship between '%1' and '%2' "
                                             "in the schema 'public', but no matches were found.")
                                  .arg(table.name, item.name)});
            // Exactly one relation is left here, so first() is valid.
            const RestRelation &relation = relations.first();
            // Taken before the recursion, which raises the counter further: an embed numbered 1
            // gets _t1, _j1 and _e1, one nested in it gets 2, and its next sibling 3.
            const int number = ++*aliasCount;
            const QString child = QStringLiteral("_t%1").arg(number);
            // The child's joins refer to the child's alias, so they belong inside the derived
            // table and not in the caller's list.
            QString childJoins;
            const auto childList = selectList(*target, item.children, child, aliasCount, &childJoins, error);
            if (!childList)
                return std::nullopt;
            // A many-to-one embed is one object, or null when the key points nowhere
            // (or at a row the caller may not see): a left join on the target's key.
            const QString joined = QStringLiteral("_j%1").arg(number);
            *joins +=
                QStringLiteral(" LEFT JOIN (SELECT %1 AS _k, (SELECT row_to_json(_e%2) FROM (SELECT %3) _e%2) AS _v "
                               "FROM public.%4 %5%6) %7 ON %7._k = %8")
                    .arg(columnOf(child, relation.targetColumn), QString::number(number), *childList,
                         quotedIdentifier(target->name), child, childJoins, joined, columnOf(alias, relation.column));
            // Embedding customers(name) in orders joins a derived table _j1 that holds
            // customers.id as _k and {"name": ...} as _v, on _j1._k = _t0."customer_id"; the list
            // then takes _j1._v AS "customers". A foreign key refers to a unique column, so the
            // join doesn't multiply rows.
            parts.append(QStringLiteral("%1._v AS %2").arg(joined, quotedIdentifier(target->name)));
            break;
        }
        }
    }
    return parts.join(QLatin1String(", "));
}

// Joins all filters with AND. Values are appended after whatever the caller has put in bindings
// already, so the marks standing before the WHERE must have theirs there first.
std::optional<QString> RestSqlBuilder::where(const RestQuery &query, QVariantList *bindings, RestError *error) const
{
    QStringList conditions;
    for (const RestFilter &filter : query.filters) {
        if (!m_table.hasColumn(filter.column))
            return failWith<QString>(error, RestError::unknownColumn(m_table.name, filter.column));
        const QString column = columnOf(rootAlias, filter.column);
        // The operator is one of the literals below, never request text. A filter without a value
        // compares with an empty string, since value(0) gives a null QString and parameter turns
        // that into empty text.
        const auto compare = [&](const char *op) {
            conditions.append(QStringLiteral("%1 %2 ?").arg(column, QLatin1String(op)));
            bindings->append(parameter(filter.values.value(0)));
        };
        switch (filter.op) {
        case RestFilter::Op::eq: compare("="); break;
        case RestFilter::Op::neq: compare("<>"); break;
        case RestFilter::Op::gt: compare(">"); break;
        case RestFilter::Op::gte: compare(">="); break;
        case RestFilter::Op::lt: compare("<"); break;
        case RestFilter::Op::lte: compare("<="); break;
        case RestFilter::Op::in: {
            // SQL has no empty IN list, so a constant that matches no row stands in for it.
            if (filter.values.isEmpty()) {
                conditions.append(QStringLiteral("false"));
                break;
            }
            // One mark and one binding for each member: three members give IN (?, ?, ?).
            QStringList marks;
            for (const QString &member : filter.values) {
                marks.append(QStringLiteral("?"));
                bindings->append(parameter(member));
            }
            conditions.append(QStringLiteral("%1 IN (%2)").arg(column, marks.join(QLatin1String(", "))));
            break;
        }
        case RestFilter::Op::is: {
            // IS takes a keyword and can't take a parameter, so the word is looked up here and
            // only the text of this table reaches the SQL. The match is case-sensitive; anything
            // else, a missing value included, is a parse error.
            static const QHash<QString, QString> tests{
                {QStringLiteral("null"), QStringLiteral("IS NULL")},
                {QStringLiteral("not_null"), QStringLiteral("IS NOT NULL")},
                {QStringLiteral("true"), QStringLiteral("IS TRUE")},
                {QStringLiteral("false"), QStringLiteral("IS FALSE")},
                {QStringLiteral("unknown"), QStringLiteral("IS UNKNOWN")},
            };
            const auto test = tests.constFind(filter.values.value(0));
            if (test == tests.constEnd())
                return failWith<QString>(
                    error,
                    RestError::parse(QStringLiteral("\"failed to parse filter (is.%1)\"").arg(filter.values.value(0))));
            conditions.append(column + QLatin1Char(' ') + *test);
            break;
        }
        }
    }
    // No filters is a success with an empty clause, not a failure.
    if (conditions.isEmpty())
        return QString();
    return QStringLiteral(" WHERE ") + conditions.join(QLatin1String(" AND "));
}

// Sorts by columns of the main table only; an embed's columns are not accepted.
std::optional<QString> RestSqlBuilder::orderBy(const RestQuery &query, RestError *error) const
{
    QStringList terms;
    for (const RestOrderTerm &term : query.order) {
        if (!m_table.hasColumn(term.column))
            return failWith<QString>(error, RestError::unknownColumn(m_table.name, term.column));
        QString text =
            columnOf(rootAlias, term.column) + (term.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
        // When neither is asked for, Postgres decides: nulls come last in ascending order and
        // first in descending order.
        if (term.nulls == RestOrderTerm::Nulls::first)
            text += QLatin1String(" NULLS FIRST");
        else if (term.nulls == RestOrderTerm::Nulls::last)
            text += QLatin1String(" NULLS LAST");
        terms.append(text);
    }
    if (terms.isEmpty())
        return QString();
    return QStringLiteral(" ORDER BY ") + terms.join(QLatin1String(", "));
}

// Adds no parameters of its own, so the caller's bindings need to cover just the conditions and
// the paging it passes in.
std::optional<QString> RestSqlBuilder::rowSource(const QString &from, const QString &conditions, const QString &paging,
                                                 const RestQuery &query, RestError *error) const
{
    int aliasCount = 0;
    QString joins;
    const auto list = selectList(m_table, query.select, rootAlias, &aliasCount, &joins, error);
    if (!list)
        return std::nullopt;
    const auto order = orderBy(query, error);
    if (!order)
        return std::nullopt;
    // Each optional clause brings its own leading space, so an empty one leaves no gap. The
    // many-argument arg() fills all markers in one pass; a percent sign in a column name is
    // therefore not taken for a marker.
    return QStringLiteral("SELECT %1 FROM %2 %3%4%5%6%7")
        .arg(*list, from, rootAlias, joins, conditions, *order, paging);
}

std::optional<RestStatement> RestSqlBuilder::read(const RestQuery &query, RestError *error) const
{
    RestStatement statement;
    const auto conditions = where(query, &statement.bindings, error);
    if (!conditions)
        return std::nullopt;
    // Limit and offset follow the WHERE in the text, so their values follow its bindings: id > 5
    // with limit 10 and offset 20 binds 5, 10, 20.
    QString paging;
    if (query.limit) {
        paging += QLatin1String(" LIMIT ?");
        statement.bindings.append(*query.limit);
    }
    if (query.offset) {
        paging += QLatin1String(" OFFSET ?");
        statement.bindings.append(*query.offset);
    }
    const auto rows = rowSource(qualifiedTable(), *conditions, paging, query, error);
    if (!rows)
        return std::nullopt;
    // One text column per row, which RestReadStream::onRow picks up as value 0.
    statement.sql = QStringLiteral("SELECT row_to_json(_r)::text FROM (%1) _r").arg(*rows);
    return statement;
}

// Gives a different error from the one for an unknown column in a filter or an order, and stops at
// the first name that isn't in the table.
bool RestSqlBuilder::checkBodyColumns(const QStringList &columns, RestError *error) const
{
    for (const QString &column : columns) {
        if (!m_table.hasColumn(column)) {
            if (error)
                *error = RestError{400, QStringLiteral("PGRST204"),
                                   QStringLiteral("Could not find the '%1' column of '%2' in the schema cache")
                                       .arg(column, m_table.name)};
            return false;
        }
    }
    return true;
}

// Expects a bare INSERT, UPDATE or DELETE whose target is aliased _t0, because RETURNING _t0.* is
// appended to it. Naming the alias keeps the columns of an update's _b out of the result.
std::optional<RestStatement> RestSqlBuilder::write(const RestQuery &query, const QString &statement,
                                                   QVariantList bindings, bool returning, RestError *error) const
{
    // None of the write statements has a place for paging, so it is refused rather than silently
    // ignored.
    if (query.limit || query.offset)
        return failWith<RestStatement>(error, RestError::parse(QStringLiteral("limit and offset apply to reads only")));
    if (!returning) {
        // The select and order still have to name real columns.
        if (!rowSource(QStringLiteral("_m"), QString(), QString(), query, error))
            return std::nullopt;
        return RestStatement{statement, bindings};
    }
    const auto rows = rowSource(QStringLiteral("_m"), QString(), QString(), query, error);
    if (!rows)
        return std::nullopt;
    // json_agg over no rows is NULL: the coalesce turns the array into "[]", while the first-row
    // column stays NULL beside a count of 0. The wrapper adds no marks, so the bindings pass
    // through unchanged.
    return RestStatement{
        QStringLiteral("WITH _m AS (%1 RETURNING %2.*) SELECT count(*), coalesce(json_agg(_r), '[]')::text, "
                       "(json_agg(_r) -> 0)::text FROM (%3) _r")
            .arg(statement, rootAlias, *rows),
        bindings};
}

std::optional<QString> RestSqlBuilder::conflictClause(const RestQuery &query, const QStringList &columns,
                                                      std::optional<RestDuplicates> duplicates, RestError *error) const
{
    // Without a resolution on_conflict changes nothing; a table without a
    // primary key takes no resolution either.
    const QStringList keys = query.onConflict.value_or(m_table.primaryKey);
    // Comes before the check of the key names, so a plain insert doesn't look at what on_conflict
    // holds.
    if (!duplicates || keys.isEmpty())
        return QString();
    for (const QString &key : keys) {
        if (!m_table.hasColumn(key))
            return failWith<QString>(error, RestError::unknownColumn(m_table.name, key));
    }
    // DO UPDATE needs at least one assignment, so a merge without columns falls back to skipping
    // the row.
    if (*duplicates == RestDuplicates::ignore || columns.isEmpty())
        return QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(joined(keys));
    // Only the body's columns are overwritten; the others keep their stored values. When keys
    // vary, a row lacking one proposes the column's default, and merging writes that default over
    // the stored value.
    QStringList assignments;
    for (const QString &column : columns)
        assignments.append(QStringLiteral("%1 = EXCLUDED.%1").arg(quotedIdentifier(column)));
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
        .arg(joined(keys), assignments.join(QLatin1String(", ")));
}

// Picks one of three statements by the shape of the body. Each passes the whole body as a single
// parameter and leaves it to Postgres to turn the JSON into the column types.
std::optional<RestStatement> RestSqlBuilder::insert(const RestQuery &query, const QStringList &columns,
                                                    const QString &rowsJson, bool keysVary, bool returning,
                                                    std::optional<RestDuplicates> duplicates, RestError *error) const
{
    if (!checkBodyColumns(columns, error))
        return std::nullopt;
    const auto conflict = conflictClause(query, columns, duplicates, error);
    if (!conflict)
        return std::nullopt;
    const QString list = joined(columns);
    // A select of zero columns still yields one row per object, so [{}, {}] inserts two rows made
    // of defaults.
    if (columns.isEmpty())
        return write(
            query,
            QStringLiteral("INSERT INTO %1 AS %2 SELECT FROM json_populate_recordset(NULL::%1, CAST(? AS json))")
                    .arg(qualifiedTable(), rootAlias)
                + *conflict,
            {rowsJson}, returning, error);
    // With the same keys in each row one column list fits all. Columns outside it are left to
    // their defaults, while a null in the body is stored as NULL.
    if (!keysVary)
        return write(query,
                     QStringLiteral(
                         "INSERT INTO %1 AS %2 (%3) SELECT %3 FROM json_populate_recordset(NULL::%1, CAST(? AS json))")
                             .arg(qualifiedTable(), rootAlias, list)
                         + *conflict,
                     {rowsJson}, returning, error);
    // A key a row lacks takes the column's default; the expression is the
    // catalog's, never request text.
    QStringList values;
    // Tests for the key, not the value: of {"id": 1, "note": null} and {"id": 2}, the first stores
    // NULL in note and the second its default. jsonb_exists replaces the jsonb operator "?", which
    // would be read as a parameter mark.
    for (const QString &column : columns)
        values.append(QStringLiteral("CASE WHEN jsonb_exists(_j._e, %1) THEN _p.%2 ELSE %3 END")
                          .arg(quotedLiteral(column), quotedIdentifier(column), m_table.defaultOf(column)));
    // The ordinality column numbers the array's elements, and sorting by it inserts the rows in
    // the order of the body.
    return write(query,
                 QStringLiteral("INSERT INTO %1 AS %2 (%3) SELECT %4 "
                                "FROM jsonb_array_elements(CAST(? AS jsonb)) WITH ORDINALITY AS _j(_e, _n), "
                                "jsonb_populate_record(NULL::%1, _j._e) AS _p ORDER BY _j._n")
                         .arg(qualifiedTable(), rootAlias, list, values.join(QLatin1String(", ")))
                     + *conflict,
                 {rowsJson}, returning, error);
}

std::optional<RestStatement> RestSqlBuilder::update(const RestQuery &query, const QStringList &columns,
                                                    const QString &rowJson, bool returning, RestError *error) const
{
    if (!checkBodyColumns(columns, error))
        return std::nullopt;
    // SET can't be empty, so a body without columns ends here instead of as a syntax error in the
    // database.
    if (columns.isEmpty())
        return failWith<RestStatement>(error, RestError::parse(QStringLiteral("an update needs at least one column")));
    // The body's mark stands in the FROM clause, ahead of the WHERE, so it is bound first:
    // changing note where id is 5 binds the JSON and then 5.
    QVariantList bindings{rowJson};
    const auto conditions = where(query, &bindings, error);
    if (!conditions)
        return std::nullopt;
    QStringList assignments;
    // The target column takes no alias, as Postgres doesn't allow one there. The populated record
    // _b has NULL for each column the body lacks, so only the listed ones may be assigned.
    for (const QString &column : columns)
        assignments.append(QStringLiteral("%1 = _b.%1").arg(quotedIdentifier(column)));
    const QString sql =
        QStringLiteral("UPDATE %1 AS %2 SET %3 FROM json_populate_record(NULL::%1, CAST(? AS json)) AS _b%4")
            .arg(qualifiedTable(), rootAlias, assignments.join(QLatin1String(", ")), *conditions);
    return write(query, sql, bindings, returning, error);
}

// Without filters the statement has no WHERE and applies to the whole table.
std::optional<RestStatement> RestSqlBuilder::remove(const RestQuery &query, bool returning, RestError *error) const
{
    QVariantList bindings;
    const auto conditions = where(query, &bindings, error);
    if (!conditions)
        return std::nullopt;
    return write(query, QStringLiteral("DELETE FROM %1 AS %2%3").arg(qualifiedTable(), rootAlias, *conditions),
                 bindings, returning, error);
}

} // namespace wenu::devstack
