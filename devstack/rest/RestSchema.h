#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace wenu::devstack {

// A many-to-one relation: column of this table -> key column of the target table.
struct RestRelation
{
    QString target; // the target table, also the name a select embeds it by
    QString column; // the foreign-key column of this table
    QString targetColumn; // the referenced column of the target
    bool operator==(const RestRelation &) const = default;
};

struct RestTable
{
    QString name;
    QStringList columns; // in table order
    QList<RestRelation> relations;
    QHash<QString, QString> defaults; // column -> its default expression as the catalog prints it
    QStringList primaryKey; // in key order; empty for a table without one
    bool operator==(const RestTable &) const = default;

    bool hasColumn(const QString &column) const { return columns.contains(column); }
    QList<RestRelation> relationsTo(const QString &target) const;
    // The column's default as SQL: its expression, or NULL without one.
    QString defaultOf(const QString &column) const { return defaults.value(column, QStringLiteral("NULL")); }
};

// The tables, columns and relations the REST service exposes: the only names
// that ever reach the SQL it builds. Read from the catalog of the public schema,
// as the hosted service builds its schema cache.
class RestSchema
{
public:
    void addTable(RestTable table);
    const RestTable *table(const QString &name) const;

    static std::optional<RestSchema> load(QSqlDatabase db, QString *error);

private:
    QHash<QString, RestTable> m_tables;
};

// A name as a quoted SQL identifier. Only for names taken from RestSchema.
QString quotedIdentifier(const QString &name);

} // namespace wenu::devstack
