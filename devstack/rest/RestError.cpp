/*
 * Turns failures into the REST service's error replies. The static factories fill a RestError from
 * a request fault or a database error, and toResponse sends it as the JSON body made by toJson
 * under the stored HTTP status. Both factories that take a database error pass its SQLSTATE
 * through statusForSqlState, so a given state maps to the same status whichever way the error
 * arrived.
 */
#include "devstack/rest/RestError.h"

#include "devstack/core/DatabasePool.h"

#include <QJsonDocument>
#include <QSqlError>

namespace wenu::devstack {

QJsonObject RestError::toJson() const
{
    // All four keys are present in each body; details and hint that were never set go out as JSON
    // null. The status is not part of the body.
    return QJsonObject{
        {QStringLiteral("code"), code},
        {QStringLiteral("details"), details},
        {QStringLiteral("hint"), hint},
        {QStringLiteral("message"), message},
    };
}

QHttpServerResponse RestError::toResponse() const
{
    return QHttpServerResponse(QByteArrayLiteral("application/json; charset=utf-8"),
                               QJsonDocument(toJson()).toJson(QJsonDocument::Compact),
                               static_cast<QHttpServerResponse::StatusCode>(status));
}

RestError RestError::parse(const QString &message, const QString &details)
{
    RestError error{400, QStringLiteral("PGRST100"), message};
    if (!details.isEmpty())
        error.details = details;
    return error;
}

RestError RestError::unknownColumn(const QString &table, const QString &column)
{
    return RestError{400, QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(table, column)};
}

RestError RestError::unknownTable(const QString &table)
{
    return RestError{404, QStringLiteral("42P01"), QStringLiteral("relation \"public.%1\" does not exist").arg(table)};
}

// Exact states are tested before their two-character class, and that order matters: 53400 gives
// 500 while another class 53 state such as 53300 gives 503, 25006 gives 405 rather than class 25's
// 500, and P0001 gives 400 rather than class P0's 500.
int RestError::statusForSqlState(const QString &state, bool anonymous)
{
    if (state == QLatin1String("42501"))
        return anonymous ? 401 : 403;
    if (state == QLatin1String("23503") || state == QLatin1String("23505"))
        return 409;
    if (state == QLatin1String("25006"))
        return 405;
    if (state == QLatin1String("53400") || state == QLatin1String("42P17"))
        return 500;
    if (state == QLatin1String("42883") || state == QLatin1String("42P01"))
        return 404;
    if (state == QLatin1String("P0001"))
        return 400;
    const QString cls = state.left(2);
    if (cls == QLatin1String("08") || cls == QLatin1String("53"))
        return 503;
    if (cls == QLatin1String("0L") || cls == QLatin1String("0P") || cls == QLatin1String("28"))
        return 403;
    static const QStringList serverClasses{
        QStringLiteral("09"), QStringLiteral("25"), QStringLiteral("2D"), QStringLiteral("38"), QStringLiteral("39"),
        QStringLiteral("3B"), QStringLiteral("40"), QStringLiteral("54"), QStringLiteral("55"), QStringLiteral("57"),
        QStringLiteral("58"), QStringLiteral("F0"), QStringLiteral("HV"), QStringLiteral("P0"), QStringLiteral("XX"),
    };
    if (serverClasses.contains(cls))
        return 500;
    // States matched by nothing above count as the request's fault, for example 22P02 for a
    // malformed value.
    return 400;
}

RestError RestError::fromSql(const QSqlError &error, bool anonymous)
{
    // The driver's text is libpq's message: "ERROR:  primary\nDETAIL:  …\nHINT:  …\n",
    // followed by "(SQLSTATE)".
    RestError result;
    result.code = error.nativeErrorCode();
    const QStringList lines = error.databaseText().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Writes to out only when the prefix matches, so failed attempts in the chain below leave
        // text empty. Lines with no known prefix are dropped.
        const auto take = [&line](QLatin1String prefix, QString *out) {
            if (!line.startsWith(prefix))
                return false;
            *out = line.mid(prefix.size()).trimmed();
            return true;
        };
        QString text;
        if (result.message.isEmpty() && (take(QLatin1String("ERROR:"), &text) || take(QLatin1String("FATAL:"), &text)))
            result.message = text;
        else if (take(QLatin1String("DETAIL:"), &text))
            result.details = text;
        else if (take(QLatin1String("HINT:"), &text))
            result.hint = text;
    }
    // Only the server's own primary message goes out: the driver's text can
    // carry the statement.
    if (result.message.isEmpty())
        result.message = QStringLiteral("Database error");
    // The fallback has to be in place before the status is looked up: XX000 yields 500, whereas an
    // empty state would fall through to 400.
    if (result.code.isEmpty())
        result.code = QStringLiteral("XX000");
    result.status = statusForSqlState(result.code, anonymous);
    return result;
}

RestError RestError::fromDatabase(const DatabaseError &error, bool anonymous)
{
    // A lost connection wins over whatever SQLSTATE the error carries and is answered with 503.
    if (error.lost)
        return unavailable();
    RestError result;
    result.code = error.sqlState.isEmpty() ? QStringLiteral("XX000") : error.sqlState;
    result.message = error.message.isEmpty() ? QStringLiteral("Database error") : error.message;
    // An empty detail or hint is skipped so that the field stays JSON null instead of becoming an
    // empty string.
    if (!error.detail.isEmpty())
        result.details = error.detail;
    if (!error.hint.isEmpty())
        result.hint = error.hint;
    result.status = statusForSqlState(result.code, anonymous);
    return result;
}

RestError RestError::singleObject(qint64 count)
{
    return RestError{406, QStringLiteral("PGRST116"),
                     QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                     QStringLiteral("The result contains %1 rows").arg(count)};
}

RestError RestError::unavailable()
{
    return RestError{503, QStringLiteral("PGRST000"), QStringLiteral("Could not connect with the database")};
}

} // namespace wenu::devstack
