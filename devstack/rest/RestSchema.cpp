/*
 * Reads the catalog of the public schema into a hash of tables, in which names are looked up
 * before they go into SQL, and quotes those names. The load runs three queries whose order
 * matters: the first creates the table entries with their columns and defaults, and the other two
 * only add foreign keys and primary keys to entries that exist by then. A query that fails ends
 * the load without a schema rather than with a partial one.
 */
#include "devstack/rest/RestSchema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace wenu::devstack {

// Keeps duplicates on purpose: two foreign keys to the same target give two entries, which is how
// selectList tells an ambiguous embed from a missing one.
QList<RestRelation> RestTable::relationsTo(const QString &target) const
{
    QList<RestRelation> found;
    for (const RestRelation &relation : relations) {
        if (relation.target == target)
            found.append(relation);
    }
    return found;
}

void RestSchema::addTable(RestTable table)
{
    // Copied out first, because the insert below hands the table over as an rvalue. A table
    // already stored under this name is replaced.
    const QString name = table.name;
    m_tables.insert(name, std::move(table));
}

// The pointer leads into the hash, so it holds only while the schema lives and no further table is
// added. An unknown name gives null.
const RestTable *RestSchema::table(const QString &name) const
{
    const auto it = m_tables.constFind(name);
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

std::optional<RestSchema> RestSchema::load(QSqlDatabase db, QString *error)
{
    const auto fail = [error](const QSqlQuery &query) -> std::optional<RestSchema> {
        if (error)
            *error = query.lastError().text();
        return std::nullopt;
    };

    QSqlQuery query(db);
    // Positive attnum leaves out system columns. The attgenerated test keeps the expression of a
    // generated column from passing as a default. Sorting by attnum is what puts the columns in
    // table order.
    if (!query.exec(QStringLiteral(
            "SELECT c.relname, a.attname, pg_get_expr(d.adbin, d.adrelid) FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum AND a.attgenerated = '' "
            "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'p') "
            "ORDER BY c.relname, a.attnum")))
        return fail(query);
    QHash<QString, RestTable> tables;
    while (query.next()) {
        // The first column row of a table creates its entry and later rows find it again.
        RestTable &table = tables[query.value(0).toString()];
        table.name = query.value(0).toString();
        table.columns.append(query.value(1).toString());
        // The left join gives NULL for a column without a default; it gets no entry, and defaultOf
        // then answers NULL.
        if (!query.isNull(2))
            table.defaults.insert(query.value(1).toString(), query.value(2).toString());
    }

    // Single-column foreign keys between tables of the public schema.
    if (!query.exec(QStringLiteral("SELECT src.relname, sa.attname, dst.relname, da.attname FROM pg_constraint k "
                                   "JOIN pg_class src ON src.oid = k.conrelid "
                                   "JOIN pg_namespace sn ON sn.oid = src.relnamespace "
                                   "JOIN pg_class dst ON dst.oid = k.confrelid "
                                   "JOIN pg_namespace dn ON dn.oid = dst.relnamespace "
                                   "JOIN pg_attribute sa ON sa.attrelid = k.conrelid AND sa.attnum = k.conkey[1] "
                                   "JOIN pg_attribute da ON da.attrelid = k.confrelid AND da.attnum = k.confkey[1] "
                                   "WHERE k.contype = 'f' AND array_length(k.conkey, 1) = 1 "
                                   "AND sn.nspname = 'public' AND dn.nspname = 'public' "
                                   "ORDER BY src.relname, k.conname")))
        return fail(query);
    while (query.next()) {
        // Looked up with find, since operator[] would add a nameless table for a source the first
        // query didn't list. A row (orders, customer_id, customers, id) becomes the relation
        // {customers, customer_id, id}.
        const auto it = tables.find(query.value(0).toString());
        if (it != tables.end())
            it->relations.append(
                RestRelation{query.value(2).toString(), query.value(1).toString(), query.value(3).toString()});
    }

    // Primary keys: what an upsert without on_conflict resolves its conflicts on.
    if (!query.exec(QStringLiteral("SELECT c.relname, a.attname FROM pg_constraint k "
                                   "JOIN pg_class c ON c.oid = k.conrelid "
                                   "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "CROSS JOIN LATERAL unnest(k.conkey) WITH ORDINALITY AS key(attnum, position) "
                                   "JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = key.attnum "
                                   "WHERE k.contype = 'p' AND n.nspname = 'public' "
                                   "ORDER BY c.relname, key.position")))
        return fail(query);
    while (query.next()) {
        // A composite key comes as one row per column, sorted by position in the key, so appending
        // keeps the key order.
        const auto it = tables.find(query.value(0).toString());
        if (it != tables.end())
            it->primaryKey.append(query.value(1).toString());
    }

    RestSchema schema;
    for (RestTable &table : tables)
        schema.addTable(std::move(table));
    return schema;
}

QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    // An embedded quote is doubled, so a"b becomes "a""b" and can't end the identifier early.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace wenu::devstack
