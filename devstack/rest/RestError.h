#pragma once

#include <QHttpServerResponse>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class QSqlError;

namespace wenu::devstack {

struct DatabaseError;

// An error of the REST service in the hosted service's shape: the JSON body
// {code, details, hint, message} and the HTTP status that goes with it.
struct RestError
{
    int status = 400;
    QString code;
    QString message;
    QJsonValue details = QJsonValue::Null;
    QJsonValue hint = QJsonValue::Null;

    bool operator==(const RestError &) const = default;

    QJsonObject toJson() const;
    QHttpServerResponse toResponse() const;

    // A request the service cannot parse (select, filter, order, limit).
    static RestError parse(const QString &message, const QString &details = {});
    // An unknown column named in select, filter or order, as Postgres words it.
    static RestError unknownColumn(const QString &table, const QString &column);
    static RestError unknownTable(const QString &table);
    // The database's error, with the status the hosted service maps its SQLSTATE to.
    static RestError fromSql(const QSqlError &error, bool anonymous);
    static RestError fromDatabase(const DatabaseError &error, bool anonymous);
    // The single-object form asked for, and count rows found.
    static RestError singleObject(qint64 count);
    // While the database cannot be reached.
    static RestError unavailable();
    static int statusForSqlState(const QString &sqlState, bool anonymous);
};

} // namespace wenu::devstack
