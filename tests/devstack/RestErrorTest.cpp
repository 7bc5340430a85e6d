/*
 * Pins how a failed SQL statement becomes a REST error: fromSql must split the server's text into
 * separate fields, and statusForSqlState must give the HTTP status for a SQLSTATE and the caller's
 * anonymity.
 */
#include "devstack/rest/RestError.h"

#include <gtest/gtest.h>

#include <QSqlError>

using namespace wenu::devstack;

namespace {

TEST(RestError, TakesMessageDetailAndHintFromTheDatabaseText)
{
    // The prefixes ERROR, DETAIL and HINT, the spaces after them and the closing "(23505)" line
    // must not reach the parsed fields.
    const QSqlError sqlError(QStringLiteral("QPSQL: Unable to create query"),
                             QStringLiteral("ERROR:  duplicate key value violates unique constraint \"k\"\n"
                                            "DETAIL:  Key (user_id, date)=(1, 2026-03-01) already exists.\n"
                                            "HINT:  Try another day.\n(23505)"),
                             QSqlError::StatementError, QStringLiteral("23505"));
    const RestError error = RestError::fromSql(sqlError, false);
    EXPECT_EQ(
        error,
        (RestError{409, QStringLiteral("23505"), QStringLiteral("duplicate key value violates unique constraint \"k\""),
                   QStringLiteral("Key (user_id, date)=(1, 2026-03-01) already exists."),
                   QStringLiteral("Try another day.")}));

    // With no DETAIL or HINT line the two fields must be null, which is stricter than empty: an
    // empty non-null string would fail isNull().
    const RestError bare =
        RestError::fromSql(QSqlError({}, QStringLiteral("ERROR:  invalid input syntax for type uuid: \"x\"\n(22P02)"),
                                     QSqlError::StatementError, QStringLiteral("22P02")),
                           false);
    EXPECT_EQ(bare.message, QStringLiteral("invalid input syntax for type uuid: \"x\""));
    EXPECT_TRUE(bare.details.isNull());
    EXPECT_TRUE(bare.hint.isNull());
}

TEST(RestError, MapsSqlStatesToTheHostedStatuses)
{
    // Only 42501 is listed for both kinds of caller: 403 when known, 401 when anonymous. Codes
    // sharing a prefix can differ, as 53300 gives 503 but 53400 gives 500, so a prefix match alone
    // is not enough.
    const QList<std::tuple<const char *, bool, int>> cases{
        {"42501", false, 403}, {"42501", true, 401},  {"23505", false, 409}, {"23503", false, 409},
        {"23502", false, 400}, {"22P02", false, 400}, {"42P01", false, 404}, {"42883", false, 404},
        {"42703", false, 400}, {"25006", false, 405}, {"08006", false, 503}, {"53300", false, 503},
        {"53400", false, 500}, {"40001", false, 500}, {"P0001", false, 400}, {"P0002", false, 500},
        {"28000", false, 403}, {"XX000", false, 500},
    };
    for (const auto &[state, anonymous, status] : cases)
        EXPECT_EQ(RestError::statusForSqlState(QString::fromLatin1(state), anonymous), status) << state;
}

} // namespace
