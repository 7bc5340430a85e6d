/*
 * Answers REST requests on database tables by turning each into one SQL statement that runs as the
 * caller. target() does the work common to all methods: it authenticates, finds the table in the
 * cached schema and parses the query. Reads then go to a RestReadStream, which takes over the
 * responder, while writes pass through statementFor() and run() and come back as a finished
 * response. Failures travel as a RestError or a ready response, and the first one ends the
 * request.
 */
#include "devstack/rest/RestApi.h"

#include "devstack/core/DevContext.h"
#include "devstack/core/HeadAnswer.h"
#include "devstack/core/RequestText.h"
#include "devstack/rest/RestError.h"
#include "devstack/rest/RestQuery.h"
#include "devstack/rest/RestReadStream.h"
#include "devstack/rest/RestSqlBuilder.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

namespace wenu::devstack {

namespace {

const QByteArray jsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QByteArray objectType = QByteArrayLiteral("application/vnd.pgrst.object+json; charset=utf-8");

// Header names are compared without regard to case and the first match wins. A missing header
// reads as empty, which the callers take as no preference.
QByteArray header(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Prefer: return=representation|minimal (a write returns nothing unless asked).
// The method of one of the routes' requests as its request line names it.
QString methodName(QHttpServerRequest::Method method)
{
    using Method = QHttpServerRequest::Method;
    switch (method) {
    case Method::Get: return QStringLiteral("GET");
    case Method::Post: return QStringLiteral("POST");
    case Method::Patch: return QStringLiteral("PATCH");
    case Method::Delete: return QStringLiteral("DELETE");
    default: return QString();
    }
}

// Prefer may list several preferences separated by commas, so each is trimmed and compared by
// itself.
bool wantsRepresentation(const QHttpServerRequest &request)
{
    for (const QByteArray &part : header(request, "Prefer").split(',')) {
        if (part.trimmed() == "return=representation")
            return true;
    }
    return false;
}

// Prefer: resolution=ignore-duplicates|merge-duplicates turns an insert into an upsert.
std::optional<RestDuplicates> duplicatesOf(const QHttpServerRequest &request)
{
    // The first resolution listed decides; without one the insert stays a plain insert.
    for (const QByteArray &part : header(request, "Prefer").split(',')) {
        if (part.trimmed() == "resolution=ignore-duplicates")
            return RestDuplicates::ignore;
        if (part.trimmed() == "resolution=merge-duplicates")
            return RestDuplicates::merge;
    }
    return std::nullopt;
}

bool wantsSingleObject(const QHttpServerRequest &request)
{
    // A substring test, so the type is also found among other accepted types or with parameters
    // after it.
    return header(request, "Accept").contains("application/vnd.pgrst.object+json");
}

// A write body: the columns it names and the rows as JSON for Postgres to read.
struct RestBody
{
    QStringList columns; // the first row's keys
    QString rowsJson;
    qsizetype rowCount = 0;
    bool keysVary = false; // some row's keys differ from the first row's
};

// Checks the body and collects its column names, but passes the rows on as the text the client
// sent. Only an insert allows an array; on failure *error is filled and nothing is returned.
std::optional<RestBody> parseBody(const QByteArray &text, bool allowArray, RestError *error)
{
    const auto invalid = [error](const QString &message) -> std::optional<RestBody> {
        *error = RestError{400, QStringLiteral("PGRST102"), message};
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || document.isNull())
        return invalid(QStringLiteral("Empty or invalid json"));
    const QJsonValue root = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    // Postgres text cannot hold a NUL character, so such a body is refused before any statement is
    // built.
    if (const auto field = RequestText::fieldWithNul(root)) {
        // The database's own wording, with the field named.
        *error = RestError{400, QStringLiteral("22P05"), QStringLiteral("unsupported Unicode escape sequence"),
                           QStringLiteral("\\u0000 in \"%1\" cannot be converted to text.").arg(*field)};
        return std::nullopt;
    }

    RestBody body;
    // Postgres reads the text itself, so numbers keep their full precision.
    const QString raw = QString::fromUtf8(text);
    if (document.isObject()) {
        body.columns = document.object().keys();
        // An insert always gets an array, so {"a":1} becomes [{"a":1}]; an update gets the bare
        // object.
        body.rowsJson = allowArray ? QLatin1Char('[') + raw + QLatin1Char(']') : raw;
        body.rowCount = 1;
        return body;
    }
    if (!allowArray)
        return invalid(QStringLiteral("Empty or invalid json"));
    const QJsonArray rows = document.array();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows.at(i).isObject())
            return invalid(QStringLiteral("Empty or invalid json"));
        // keys() is sorted, so rows that differ only in key order count as equal: {"a":1,"b":2}
        // and {"b":3,"a":4} agree, while {"a":5} sets keysVary.
        const QStringList keys = rows.at(i).toObject().keys();
        if (i == 0)
            body.columns = keys;
        else if (keys != body.columns)
            body.keysVary = true;
    }
    body.rowsJson = raw;
    // An empty array is valid and leaves no columns and a count of 0, which statementFor() treats
    // as nothing to write.
    body.rowCount = rows.size();
    return body;
}

// What a write produced. The defaults describe a write that touched nothing, so a skipped
// statement still answers with a valid empty array.
struct Outcome
{
    qint64 count = 0;
    QByteArray rows = QByteArrayLiteral("[]");
    QByteArray first;
    std::optional<RestError> error;
};

// The statement of a request; an empty one when a write has nothing to write.
std::optional<RestStatement> statementFor(const RestSqlBuilder &builder, const QHttpServerRequest &request,
                                          const RestQuery &query, bool returning, RestError *error)
{
    const auto method = request.method();
    // A delete returns before the body is parsed, so whatever body it carries is ignored.
    if (method == QHttpServerRequest::Method::Delete)
        return builder.remove(query, returning, error);
    const bool isInsert = method == QHttpServerRequest::Method::Post;
    const auto body = parseBody(request.body(), isInsert, error);
    if (!body)
        return std::nullopt;
    // columns= names what is written; keys beyond it are left out, and rows
    // may then differ in their keys.
    if (body->keysVary && !query.columns) {
        *error = RestError{400, QStringLiteral("PGRST102"), QStringLiteral("All object keys must match")};
        return std::nullopt;
    }
    // The columns= list takes precedence over the keys found in the body.
    const QStringList columns = query.columns.value_or(body->columns);
    // An update with {} has nothing to set and is skipped, while an insert with {} still goes to
    // the builder, as it stands for one row.
    if (body->rowCount == 0 || (!isInsert && columns.isEmpty()))
        return RestStatement{};
    return isInsert ? builder.insert(query, columns, body->rowsJson, query.columns.has_value(), returning,
                                     duplicatesOf(request), error)
                    : builder.update(query, columns, body->rowsJson, returning, error);
}

// Runs the statement as the caller, in one transaction that is undone when the
// single-object answer cannot be given.
Outcome run(DevContext &context, const Caller &caller, const RestStatement &statement, bool returning, bool singular)
{
    Outcome outcome;
    // Nothing to write counts as success with zero rows, and no transaction is opened.
    if (statement.sql.isEmpty())
        return outcome;
    // Lives until the transaction has ended: a prepared statement can only be
    // released outside a failed transaction.
    std::optional<QSqlQuery> sql;
    const bool committed = context.asCaller(
        caller,
        [&](QSqlDatabase &db) {
            // The query needs the connection handed to this callback, yet is declared outside so
            // that it outlives the callback.
            sql.emplace(db);
            bool ok = sql->prepare(statement.sql);
            if (ok) {
                for (const QVariant &value : statement.bindings)
                    sql->addBindValue(value);
                ok = sql->exec();
            }
            if (!ok) {
                // The error is taken from the query now, before the transaction ends. The flag
                // tells the translation whether the caller was anonymous.
                outcome.error = RestError::fromSql(sql->lastError(), caller.role == Caller::Role::anon);
                return false;
            }
            // A returning statement yields one summary row: the count, all rows as a JSON array,
            // and the first row as a JSON object.
            if (returning && sql->next()) {
                outcome.count = sql->value(0).toLongLong();
                outcome.rows = sql->value(1).toString().toUtf8();
                outcome.first = sql->value(2).toString().toUtf8();
            } else if (!returning) {
                outcome.count = sql->numRowsAffected();
            }
            // False undoes the write: a single-object request that hit 0 or 3 rows must leave no
            // change behind.
            return !singular || outcome.count == 1;
        },
        true);
    sql.reset();
    // Tells a failed commit from the deliberate undo above. With singular set and a count of 3 no
    // error is added here, and handle() answers from the count; with a count of 1 the missing
    // commit is a real failure.
    if (!committed && !outcome.error && (!singular || outcome.count == 1))
        outcome.error =
            RestError{500, QStringLiteral("XX000"), QStringLiteral("The transaction could not be committed")};
    return outcome;
}

} // namespace

RestApi::RestApi(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{ }

void RestApi::registerRoutes(QHttpServer &server)
{
    using Method = QHttpServerRequest::Method;
    server.route(QStringLiteral("/rest/v1/<arg>"),
                 Method::Get | Method::Head | Method::Post | Method::Patch | Method::Delete,
                 [this](const QString &table, const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                     // Tested first, so a refused request reaches neither authentication nor the
                     // database.
                     if (m_context.refusals().take(methodName(request.method()), request.url().path())) {
                         RestError::unavailable().toResponse().write(std::move(responder));
                         return;
                     }
                     if (request.method() == Method::Get || request.method() == Method::Head) {
                         // The responder is moved away here, so this branch must return without
                         // writing anything itself.
                         read(table, request, std::move(responder));
                         return;
                     }
                     // Writes produce a complete response before it is sent; if the database is
                     // not up, the second function supplies the answer instead.
                     m_context
                         .whileDatabaseUp([&] { return handle(table, request); },
                                          [] { return RestError::unavailable().toResponse(); })
                         .write(std::move(responder));
                 });
}

const RestSchema *RestApi::schema(QString *error)
{
    // A failed load leaves m_schema empty, so the next request tries again instead of keeping the
    // failure.
    if (!m_schema)
        m_schema = RestSchema::load(m_context.adminDatabase(), error);
    return m_schema ? &*m_schema : nullptr;
}

// Gathers what a request needs before SQL can be built. When it returns nothing, *failure holds
// the response to send. The schema and table in the result point into m_schema, so they are valid
// only as long as that is not replaced.
std::optional<RestApi::Target> RestApi::target(const QString &tableName, const QHttpServerRequest &request,
                                               QHttpServerResponse *failure, bool checkSession)
{
    const auto fail = [failure](QHttpServerResponse response) -> std::optional<Target> {
        *failure = std::move(response);
        return std::nullopt;
    };
    // Authentication comes first, so a caller who is turned down learns nothing about which tables
    // exist; it fills failure itself.
    const auto caller = m_context.authenticate(request, failure, checkSession);
    if (!caller)
        return std::nullopt;

    QString loadError;
    const RestSchema *schema = this->schema(&loadError);
    if (!schema)
        return fail(RestError{503, QStringLiteral("PGRST002"),
                              QStringLiteral("Could not query the database for the schema cache. Retrying."), loadError}
                        .toResponse());
    const RestTable *table = schema->table(tableName);
    if (!table)
        return fail(RestError::unknownTable(tableName).toResponse());

    RestError error;
    // The query stays percent-encoded until it is split, so an encoded "&" inside a value is not
    // taken for a separator.
    const auto query = RestQuery::parse(request.url().query(QUrl::FullyEncoded).toUtf8(), &error);
    if (!query)
        return fail(error.toResponse());
    return Target{*caller, schema, table, *query};
}

void RestApi::read(const QString &tableName, const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const bool headOnly = request.method() == QHttpServerRequest::Method::Head;
    // Every refusal uses up the responder, so each call is followed by a return. HEAD has its own
    // writer for the answer.
    const auto refuse = [&](const QHttpServerResponse &response) {
        if (headOnly)
            writeHeadAnswer(response, std::move(responder));
        else
            response.write(std::move(responder));
    };
    QHttpServerResponse failure(QHttpServerResponse::StatusCode::Unauthorized);
    // The token's session is checked by the read's own statements, in its one round trip.
    const auto found = target(tableName, request, &failure, false);
    if (!found) {
        refuse(failure);
        return;
    }
    RestError error;
    const auto statement = RestSqlBuilder(*found->schema, *found->table).read(found->query, &error);
    if (!statement) {
        refuse(error.toResponse());
        return;
    }
    DatabaseStatement rows{numberedParameters(statement->sql).toUtf8(), {}};
    // Each value is passed on as UTF-8 text, in the order the builder bound them.
    for (const QVariant &value : statement->bindings)
        rows.parameters.append(value.toString().toUtf8());
    // From here on the stream owns the responder and gives the answer, including errors from the
    // database.
    auto *stream = new RestReadStream(std::move(responder), wantsSingleObject(request), found->query.offset.value_or(0),
                                      found->caller.role == Caller::Role::anon, headOnly, this);
    // The caller's settings stand before the read in the list, so they are in place when the rows
    // are selected.
    stream->start(m_context.pool(), {DevContext::callerSettings(found->caller), rows});
}

QHttpServerResponse RestApi::handle(const QString &tableName, const QHttpServerRequest &request)
{
    QHttpServerResponse failure(QHttpServerResponse::StatusCode::Unauthorized);
    const auto found = target(tableName, request, &failure);
    if (!found)
        return failure;
    using Method = QHttpServerRequest::Method;
    const bool returning = wantsRepresentation(request);
    const bool singular = wantsSingleObject(request);
    RestError error;
    const auto statement =
        statementFor(RestSqlBuilder(*found->schema, *found->table), request, found->query, returning, &error);
    // No statement at all means an error. A statement with empty SQL is different: it passes
    // through run() as a write of zero rows.
    if (!statement)
        return error.toResponse();

    const Outcome outcome = run(m_context, found->caller, *statement, returning, singular);
    if (outcome.error)
        return outcome.error->toResponse();
    // run() has already undone the write if it touched some other number of rows. A skipped write
    // has a count of 0 and also ends here.
    if (singular && outcome.count != 1)
        return RestError::singleObject(outcome.count).toResponse();

    using Status = QHttpServerResponse::StatusCode;
    // POST gives 201 whether or not rows are returned; PATCH and DELETE give 200 with rows and 204
    // without.
    const Status status = request.method() == Method::Post ? Status::Created
        : returning                                        ? Status::Ok
                                                           : Status::NoContent;
    if (!returning)
        return QHttpServerResponse(status);
    // The count is known to be 1 for a single object, so first holds the whole result and no array
    // needs unwrapping.
    return singular ? QHttpServerResponse(objectType, outcome.first, status)
                    : QHttpServerResponse(jsonType, outcome.rows, status);
}

} // namespace wenu::devstack
