/*
 * Gives the table tests a signed-in user, a second user whose rows must stay out of reach, and two
 * records of what the service did: the REST requests from the devstack log and the announced table
 * names. SetUp() builds the users and session and then empties the request log. A test adds its
 * rows by SQL, calls startLog() to forget the preparation, runs the service and compares
 * restRequests() and broadcasts with what it expects.
 */
#pragma once

#include "support/SupabaseServiceFixture.h"

#include <QJsonDocument>
#include <QVariant>

#include <ostream>

using namespace wenu;

// One REST request as the stand-in logged it: the query decoded, the body parsed.
struct LoggedRequest
{
    QString method;
    QString path;
    QString query;
    QJsonValue body;

    // The query is compared as text, so the order of its parameters counts; the order of keys in a
    // body does not.
    bool operator==(const LoggedRequest &) const = default;
};

// GoogleTest finds this overload by the argument's type and uses it to show a request in a failed
// comparison.
inline void PrintTo(const LoggedRequest &request, std::ostream *out)
{
    *out << request.method.toStdString() << ' ' << request.path.toStdString() << '?' << request.query.toStdString()
         << ' ' << QJsonDocument::fromVariant(request.body.toVariant()).toJson(QJsonDocument::Compact).toStdString();
}

inline ItemInput taskInput(const QString &name)
{
    return ItemInput{.name = name,
                     .description = std::nullopt,
                     .type = ItemType::task,
                     .projectName = std::nullopt,
                     .projectId = std::nullopt,
                     .expectedMinutes = std::nullopt,
                     .priority = Priority::medium,
                     .calendarDate = std::nullopt,
                     .recurring = false,
                     .consistencyDays = {},
                     .parentItemId = std::nullopt};
}

// Ada signed in, Bob beside her, every announced table recorded, the request
// log cleared.
class TableOps : public SupabaseServiceDevstack
{
protected:
    Devstack::User ada;
    Devstack::User bob;
    // Lower-case forms of the ids, used where a test compares with the text of a request.
    QString adaId;
    QString bobId;
    QStringList broadcasts;

    void SetUp() override
    {
        SupabaseServiceDevstack::SetUp();
        ada = createUser(QStringLiteral("ada@example.test"));
        bob = createUser(QStringLiteral("bob@example.test"));
        adaId = ada.id.toLower();
        bobId = bob.id.toLower();
        signIn(ada);
        // The callback appends to a member of this fixture, so broadcasts keep the order in which
        // the service made them.
        service->setChangeBroadcaster([this](QString table) -> QCoro::Task<> {
            broadcasts.append(table);
            co_return;
        });
        // Comes last, so that nothing logged while creating the users and signing in counts as a
        // request of the test.
        devstack.clearRequestLog();
    }

    // The REST requests since the log was last cleared, oldest first.
    QList<LoggedRequest> restRequests() const
    {
        QList<LoggedRequest> found;
        for (const QJsonValue &entry : devstack.requestLog()) {
            const QJsonObject request = entry.toObject();
            const QString path = request[QLatin1String("path")].toString();
            // Leaves out requests to other parts of the backend, such as those for signing in.
            if (!path.startsWith(QLatin1String("/rest/v1/")))
                continue;
            const QString body = request[QLatin1String("body")].toString();
            const QJsonDocument json = QJsonDocument::fromJson(body.toUtf8());
            // An empty body, or one that is an array, is recorded as null, so a bulk insert shows
            // no rows here.
            found.append(LoggedRequest{request[QLatin1String("method")].toString(), path,
                                       request[QLatin1String("query")].toString(),
                                       json.isObject() ? QJsonValue(json.object()) : QJsonValue()});
        }
        return found;
    }

    void startLog()
    {
        devstack.clearRequestLog();
        broadcasts.clear();
    }

    // Inserts a row as the superuser and gives its id.
    QString insertRow(const QString &sql, const QVariantList &bindings = {}) const
    {
        // The statement must be an INSERT without a RETURNING clause of its own and must produce a
        // row, since the first one is read unconditionally.
        const QJsonArray rows = devstack.sql(sql + QStringLiteral(" RETURNING id::text AS id"), bindings);
        return rows.first()[QLatin1String("id")].toString();
    }

    // The text is what follows FROM: a table name, with a WHERE clause if needed.
    qint64 count(const QString &sql, const QVariantList &bindings = {}) const
    {
        const QJsonArray rows = devstack.sql(QStringLiteral("SELECT count(*)::int AS n FROM ") + sql, bindings);
        return rows.first()[QLatin1String("n")].toInteger();
    }

    QString dayRow(const Devstack::User &user, const QString &date) const
    {
        return insertRow(QStringLiteral("INSERT INTO public.calendar_days (user_id, date) VALUES (?::uuid, ?::date)"),
                         {user.id, date});
    }

    QString taskRow(const Devstack::User &user, const QString &name) const
    {
        return insertRow(QStringLiteral("INSERT INTO public.items (user_id, type, name) VALUES (?::uuid, 'task', ?)"),
                         {user.id, name});
    }

    QString sessionRow(const Devstack::User &user, const QString &startTime) const
    {
        return insertRow(
            QStringLiteral("INSERT INTO public.work_sessions (user_id, start_time) VALUES (?::uuid, ?::timestamptz)"),
            {user.id, startTime});
    }

    static QJsonObject object(const QJsonValue &value) { return value.toObject(); }

    // An insert as the service sends it: the row under the id the service
    // chose, which the backend skips when the same insert arrives again.
    static LoggedRequest insertOf(const QString &table, const QString &select, QJsonObject row, const QString &id)
    {
        // row is a copy, so the caller's object stays without the id.
        row.insert(QStringLiteral("id"), id);
        return {"POST", QStringLiteral("/rest/v1/") + table, select + QStringLiteral("&on_conflict=id"), row};
    }
};
