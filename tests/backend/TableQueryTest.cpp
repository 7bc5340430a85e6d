/*
 * Checks the text that TableQuery produces, without a backend: the encoded query and URL, headers,
 * method, body and the refusal of bad names. Most checks are tables of cases, each with a function
 * that builds a query and the exact result expected. Two tests go the other way and work back from
 * the output: one decodes the query as a receiver would and compares the values, the other
 * rebuilds each piece of a split list to find which values it holds. A query built from bad parts
 * reports isValid() as false and gives its reason in problem().
 */
#include "backend/rest/TableQuery.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QUrlQuery>

#include <functional>

using namespace wenu;

namespace {

// Values a user could type into a title or search: every character with a
// meaning in a query string or in the backend's filter grammar.
const QString hostile = QStringLiteral("a,b) or (x.eq.1 \"q\" \\ & = % # + ? ; é😀");
// Blanks become %20, not a plus sign, and text outside ASCII is encoded byte by byte from its
// UTF-8 form, so é takes two escapes and the emoji four. Letters, digits and dots stay as they
// are.
const QString hostileEncoded = QStringLiteral(
    "a%2Cb%29%20or%20%28x.eq.1%20%22q%22%20%5C%20%26%20%3D%20%25%20%23%20%2B%20%3F%20%3B%20%C3%A9%F0%9F%98%80");

struct BuilderCase
{
    const char *name;
    // A function instead of a finished query, so the query is built inside the running test and
    // not while the cases are being registered.
    std::function<TableQuery()> build;
    const char *expectedQuery;
};

// Lets GoogleTest show the case by its name in failure messages.
void PrintTo(const BuilderCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableQueryBuilder : public testing::TestWithParam<BuilderCase>
{
};

TEST_P(TableQueryBuilder, encodesEveryPartExactly)
{
    const TableQuery query = GetParam().build();
    // Stops here with the builder's own reason, as comparing the text of a refused query would say
    // little.
    ASSERT_TRUE(query.isValid()) << query.problem().toStdString();
    EXPECT_EQ(query.encodedQuery().toStdString(), GetParam().expectedQuery);
    // QUrl must carry the query to the wire unchanged.
    const QUrl url = query.url(QUrl(QStringLiteral("http://127.0.0.1:54321")));
    // A query without parameters must not leave a bare question mark at the end of the URL. The
    // insert that returns nothing is such a case.
    const QByteArray expectedUrl = "http://127.0.0.1:54321/rest/v1/" + query.table().toLatin1()
        + (query.encodedQuery().isEmpty() ? QByteArray() : "?" + query.encodedQuery());
    EXPECT_EQ(url.toEncoded().toStdString(), expectedUrl.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableQueryBuilder,
    testing::Values(
        BuilderCase{"allColumns", [] { return TableQuery::select("notes"); }, "select=%2A"},
        BuilderCase{"embedsLoseTheirBlanks",
                    [] { return TableQuery::select("items", "*, calendar_days(date), projects(name)"); },
                    "select=%2A%2Ccalendar_days%28date%29%2Cprojects%28name%29"},
        BuilderCase{"eq", [] { return TableQuery::select("notes", "id").eq("user_id", "u1"); },
                    "select=id&user_id=eq.u1"},
        BuilderCase{"neq", [] { return TableQuery::select("notes", "id").neq("title", "x"); }, "select=id&title=neq.x"},
        BuilderCase{"gtAndLt",
                    [] { return TableQuery::select("items", "id").gt("sort_index", "3").lt("sort_index", "9"); },
                    "select=id&sort_index=gt.3&sort_index=lt.9"},
        BuilderCase{"inclusiveRangeKeepsThePlusOfTheOffset",
                    [] {
                        // The plus sign of the offset has to go out as %2B, since many decoders
                        // read a bare one as a blank. Both bounds filter the same column and stay
                        // separate parameters.
                        return TableQuery::select("work_sessions")
                            .gte("start_time", "2026-03-01T00:00:00.000+01:00")
                            .lte("start_time", "2026-03-01T23:59:59.000+01:00");
                    },
                    "select=%2A&start_time=gte.2026-03-01T00%3A00%3A00.000%2B01%3A00"
                    "&start_time=lte.2026-03-01T23%3A59%3A59.000%2B01%3A00"},
        BuilderCase{"inQuotesEveryMember",
                    [] {
                        // The members are quoted even when they need no quotes, so one rule covers
                        // every value.
                        return TableQuery::select("notes", "id").in("id", {"a", "b"});
                    },
                    "select=id&id=in.%28%22a%22%2C%22b%22%29"},
        BuilderCase{"inWithNoMembers", [] { return TableQuery::select("notes", "id").in("id", {}); },
                    "select=id&id=in.%28%29"},
        BuilderCase{"isNull", [] { return TableQuery::select("profiles", "id").isNull("connected_apps"); },
                    "select=id&connected_apps=is.null"},
        BuilderCase{"orderAscending",
                    [] { return TableQuery::select("notes", "id").order("created_at", TableQuery::ascending); },
                    "select=id&order=created_at.asc"},
        BuilderCase{"orderDescendingNullsFirst",
                    [] {
                        return TableQuery::select("notes", "id")
                            .order("created_at", TableQuery::descending, TableQuery::Nulls::first);
                    },
                    "select=id&order=created_at.desc.nullsfirst"},
        BuilderCase{"severalOrderTermsInOneParameter",
                    [] {
                        // Further calls to order() extend the one order parameter, with the first
                        // call as the main sort key, instead of adding a second parameter.
                        return TableQuery::select("items", "id")
                            .order("sort_index", TableQuery::ascending, TableQuery::Nulls::last)
                            .order("created_at", TableQuery::descending);
                    },
                    "select=id&order=sort_index.asc.nullslast%2Ccreated_at.desc"},
        BuilderCase{"limit", [] { return TableQuery::select("work_sessions").limit(10); }, "select=%2A&limit=10"},
        BuilderCase{"everythingInItsPlace",
                    [] {
                        // The calls come in the reverse of the expected order: the query still has
                        // the select first, then filters, order and limit.
                        return TableQuery::select("work_sessions")
                            .limit(5)
                            .order("start_time", TableQuery::descending, TableQuery::Nulls::last)
                            .eq("user_id", "u1");
                    },
                    "select=%2A&user_id=eq.u1&order=start_time.desc.nullslast&limit=5"},
        BuilderCase{"hostileEq", [] { return TableQuery::select("notes", "id").eq("title", hostile); },
                    "select=id&title=eq.a%2Cb%29%20or%20%28x.eq.1%20%22q%22%20%5C%20%26%20%3D%20%25%20%23%20%2B%20%3F"
                    "%20%3B%20%C3%A9%F0%9F%98%80"},
        BuilderCase{"hostileIn",
                    [] {
                        // Inside a member a quote or backslash gets a backslash before it, and the
                        // result is then percent-encoded. The quote in the first value becomes
                        // %5C%22, the backslash in the second %5C%5C, while the brackets and comma
                        // of the third need only the surrounding quotes.
                        return TableQuery::select("notes", "id").in("title", {"x\",\"y", "a\\", "(,)"});
                    },
                    "select=id&title=in.%28%22x%5C%22%2C%5C%22y%22%2C%22a%5C%5C%22%2C%22%28%2C%29%22%29"},
        BuilderCase{"insertWithoutReturning",
                    [] {
                        // With no rows asked back there is no select, and the table name and body
                        // say the rest, so the query is empty.
                        return TableQuery::insert("notes", QJsonObject{{"title", "t"}});
                    },
                    ""},
        BuilderCase{"updateReturningTheItemSelect",
                    [] {
                        // single() leaves no trace in the query; it changes the Accept header,
                        // which the header test covers.
                        return TableQuery::update("items", QJsonObject{{"complete", true}})
                            .eq("id", "i1")
                            .eq("user_id", "u1")
                            .returning("*, calendar_days(date), projects(name)")
                            .single();
                    },
                    "select=%2A%2Ccalendar_days%28date%29%2Cprojects%28name%29&id=eq.i1&user_id=eq.u1"},
        BuilderCase{"upsertNamesItsConflictColumn",
                    [] {
                        // Only the conflict column goes into the query. Whether duplicates are
                        // ignored or merged is said in the Prefer header.
                        return TableQuery::insert("notes", QJsonObject{{"id", "n1"}})
                            .onConflict("id", TableQuery::Duplicates::ignore)
                            .returning();
                    },
                    "select=%2A&on_conflict=id"},
        BuilderCase{"delete", [] { return TableQuery::remove("notes").eq("id", "n1"); }, "id=eq.n1"}),
    [](const testing::TestParamInfo<BuilderCase> &info) { return std::string(info.param.name); });

// The backend's reading of an in.(…) list: members separated by commas,
// a quoted member ends at its closing quote and takes \x as x.
QStringList parseInList(const QString &operation)
{
    EXPECT_TRUE(operation.startsWith(QStringLiteral("in.(")) && operation.endsWith(u')'));
    // Drops the four characters of the opening and the closing bracket. For in.("a","b"), 12
    // characters long, 7 remain: "a","b".
    const QString list = operation.mid(4, operation.size() - 5);
    QStringList members;
    qsizetype i = 0;
    while (i < list.size()) {
        EXPECT_EQ(list.at(i), u'"') << "every member is quoted";
        QString member;
        // Starts after the opening quote and runs to the closing one. A backslash is skipped and
        // the character after it is taken as it stands, so an escaped quote does not end the
        // member.
        for (++i; i < list.size() && list.at(i) != u'"'; ++i) {
            if (list.at(i) == u'\\')
                ++i;
            member += list.at(i);
        }
        members << member;
        // In "a","b" the first member's closing quote is at 2, so i moves on to 4, the opening
        // quote of the next. After the last member i lies past the end and the loop stops.
        i += 2; // closing quote and comma
    }
    return members;
}

// Whatever the text, the backend decodes exactly the operator and the value
// that were given: no text reaches another parameter or another list member.
TEST(TableQuery, hostileValuesReachTheBackendLiterally)
{
    // Each text would change meaning if one layer were missing: %41 would decode to A, a quote or
    // a backslash before it would end the member early, and a comma would start a new one.
    const QStringList values{hostile,
                             QStringLiteral("\""),
                             QStringLiteral("\\\""),
                             QStringLiteral(","),
                             QStringLiteral(")"),
                             QStringLiteral(""),
                             QStringLiteral("%41"),
                             QStringLiteral(" +")};
    for (const QString &value : values) {
        // The value goes through the single filter and the full list goes through in(), so both
        // ways of writing a value are tried.
        const TableQuery query = TableQuery::select("notes", "id").eq("title", value).in("body", values);
        const QUrlQuery decoded(QUrl::fromEncoded(query.url(QUrl("http://h")).toEncoded()));
        const auto items = decoded.queryItems(QUrl::FullyDecoded);
        // Exactly select, title and body. An ampersand that got through unencoded would add a
        // fourth parameter.
        ASSERT_EQ(items.size(), 3) << value.toStdString();
        EXPECT_EQ(items[1], (QPair<QString, QString>("title", "eq." + value)));
        EXPECT_EQ(items[2].first, "body");
        EXPECT_EQ(parseInList(items[2].second), values);
    }
    // Also compares against the fixed encoding, so the test does not rest on Qt's decoder alone.
    EXPECT_TRUE(TableQuery::select("notes").eq("title", hostile).encodedQuery().endsWith(hostileEncoded.toLatin1()));
}

// A long list split over several requests: every value once, in order, each
// piece as full as the limit allows, and a value too long for any piece alone.
TEST(TableQuery, inPiecesKeepEveryQueryWithinItsLimitAndEveryValueInOrder)
{
    // The embedded select and the order take up room in every piece, so they count towards the
    // limit along with the values.
    const TableQuery base = TableQuery::select("work_session_tasks", "*, items(name)")
                                .order("completed_at", TableQuery::ascending, TableQuery::Nulls::last);
    QStringList uuids;
    // The number fills the first eight digits in hexadecimal, so 255 gives 000000ff, and each of
    // the 5000 values is distinct and 36 characters long.
    for (int i = 0; i < 5000; ++i)
        uuids << QStringLiteral("%1-89ab-4cde-8f01-23456789abcd").arg(i, 8, 16, QLatin1Char('0'));
    const QString tooLong(400, QLatin1Char('x'));
    const struct
    {
        const char *name;
        QStringList values;
        // The limit on the encoded query alone, without the address before it.
        qsizetype maxBytes;
        // For the 5000 ids: the query takes 87 bytes besides its members, and an id takes 42 with
        // its encoded quotes plus 3 for each comma between. 157 ids make 7149 bytes and 158 would
        // make 7194, over 7168, so 5000 ids need 32 pieces. A hostile value takes 119 bytes once
        // escaped and encoded, which with the 87 exceeds 200, so each of the two gets a piece to
        // itself.
        qsizetype expectedPieces;
    } cases[] = {
        {"none", {}, 7168, 0},
        {"oneFits", {"a"}, 7168, 1},
        {"allFit", uuids.mid(0, 100), 7168, 1},
        {"aMonthOfSessions", uuids, 7168, 32},
        {"hostileValuesCountEncoded", {hostile, "\"", "\\", ",", hostile}, 200, 3},
        {"aValueLongerThanAnyPiece", {"a", tooLong, "b"}, 200, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TableQuery> pieces = base.inPieces("work_session_id", c.values, c.maxBytes);
        // An empty list gives no query at all, not one with an empty in-list.
        EXPECT_EQ(pieces.size(), c.expectedPieces);
        // Each piece is the base query with the next longest run of values that fits.
        qsizetype next = 0;
        for (const TableQuery &piece : pieces) {
            ASSERT_TRUE(piece.isValid());
            // The number of values in a piece is found by trial: starting at one, the run from
            // next is lengthened until a fresh copy of base with that run equals the piece. If no
            // run matches, count grows past the remaining values and the assertion below fails.
            qsizetype count = 1;
            while (next + count <= c.values.size()
                   && TableQuery(base).in("work_session_id", c.values.mid(next, count)) != piece)
                ++count;
            ASSERT_LE(next + count, c.values.size()) << "a piece holds values out of order";
            // A piece with a single value may exceed the limit, as the one with 400 letters does;
            // that value cannot be split, and it must not be dropped.
            if (count > 1)
                EXPECT_LE(piece.encodedQuery().size(), c.maxBytes);
            // Every piece but the last must be full: with one more value it would have passed the
            // limit.
            if (next + count < c.values.size()) {
                const TableQuery fuller = TableQuery(base).in("work_session_id", c.values.mid(next, count + 1));
                EXPECT_GT(fuller.encodedQuery().size(), c.maxBytes) << "a piece left room for the next value";
            }
            next += count;
        }
        // Each piece began where the one before it ended, so reaching the end of the list means
        // that no value was lost or repeated.
        EXPECT_EQ(next, c.values.size());
    }
}

TEST(TableQuery, headersSayWhatComesBack)
{
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    const QByteArray json = "application/json";
    // The media type with which PostgREST is asked for one object instead of an array; single()
    // selects it, for reads and writes alike.
    const QByteArray object = "application/vnd.pgrst.object+json";

    EXPECT_EQ(TableQuery::select("notes").headers(), (Headers{{"Accept", json}}));
    EXPECT_EQ(TableQuery::select("notes").single().headers(), (Headers{{"Accept", object}}));
    // A write asks for no rows back unless returning() was called. A read sends no Prefer header
    // at all.
    EXPECT_EQ(TableQuery::insert("notes", QJsonObject{}).headers(),
              (Headers{{"Accept", json}, {"Prefer", "return=minimal"}}));
    EXPECT_EQ(TableQuery::insert("notes", QJsonObject{}).returning().single().headers(),
              (Headers{{"Accept", object}, {"Prefer", "return=representation"}}));
    EXPECT_EQ(TableQuery::update("notes", QJsonObject{}).eq("id", "1").headers(),
              (Headers{{"Accept", json}, {"Prefer", "return=minimal"}}));
    EXPECT_EQ(TableQuery::remove("notes").eq("id", "1").returning().headers(),
              (Headers{{"Accept", json}, {"Prefer", "return=representation"}}));
    // The handling of duplicates joins the return preference in one Prefer header, separated by a
    // comma, and is independent of whether rows are asked back.
    EXPECT_EQ(TableQuery::insert("notes", QJsonObject{}).onConflict("id", TableQuery::Duplicates::ignore).headers(),
              (Headers{{"Accept", json}, {"Prefer", "return=minimal,resolution=ignore-duplicates"}}));
    EXPECT_EQ(
        TableQuery::insert("items", QJsonArray{}).onConflict("id", TableQuery::Duplicates::merge).returning().headers(),
        (Headers{{"Accept", json}, {"Prefer", "return=representation,resolution=merge-duplicates"}}));
}

TEST(TableQuery, writesCarryTheirMethodAndCompactJsonBody)
{
    const TableQuery insertOne = TableQuery::insert("notes", QJsonObject{{"title", "a\"b"}, {"body", "é"}});
    EXPECT_EQ(insertOne.methodName(), "POST");
    // The body is parsed before comparing, so the check does not depend on key order or on how the
    // quote and the é are escaped.
    EXPECT_EQ(QJsonDocument::fromJson(insertOne.body()).object(), (QJsonObject{{"title", "a\"b"}, {"body", "é"}}));
    EXPECT_FALSE(insertOne.body().contains('\n'));

    const TableQuery insertMany =
        TableQuery::insert("notes", QJsonArray{QJsonObject{{"title", "1"}}, QJsonObject{{"title", "2"}}});
    // With one key to each object the order is settled, so here the bytes themselves can be
    // compared. The array keeps the order of its rows.
    EXPECT_EQ(insertMany.body(), R"([{"title":"1"},{"title":"2"}])");

    EXPECT_EQ(TableQuery::update("notes", QJsonObject{{"title", "x"}}).methodName(), "PATCH");
    EXPECT_EQ(TableQuery::remove("notes").methodName(), "DELETE");
    EXPECT_TRUE(TableQuery::remove("notes").body().isEmpty());
    EXPECT_EQ(TableQuery::select("notes").methodName(), "GET");
}

TEST(TableQuery, urlKeepsTheBasePathAndDropsItsQuery)
{
    const TableQuery query = TableQuery::select("notes").limit(1);
    // The base path stays in front of /rest/v1/, and its closing slash is not doubled.
    EXPECT_EQ(query.url(QUrl("https://example.test/base/")).toEncoded().toStdString(),
              "https://example.test/base/rest/v1/notes?select=%2A&limit=1");
    // The base address brings a query and a fragment of its own; neither may mix with the
    // parameters of the table query.
    EXPECT_EQ(query.url(QUrl("https://example.test/?x=1#f")).toEncoded().toStdString(),
              "https://example.test/rest/v1/notes?select=%2A&limit=1");
    EXPECT_EQ(query.url(QUrl("http://127.0.0.1:54321")).toEncoded().toStdString(),
              "http://127.0.0.1:54321/rest/v1/notes?select=%2A&limit=1");
}

struct InvalidCase
{
    const char *name;
    std::function<TableQuery()> build;
    // The full reason, compared word for word and including the refused text as it was given.
    const char *problem;
};

void PrintTo(const InvalidCase &c, std::ostream *os)
{
    *os << c.name;
}

class TableQueryInvalid : public testing::TestWithParam<InvalidCase>
{
};

// Names are code constants; anything that is not a plain name is refused
// rather than passed on, so it can never add a parameter or an operator.
TEST_P(TableQueryInvalid, isRefusedWithItsReason)
{
    // Building does not stop at a bad part. The chain of calls runs to its end and the query
    // carries the problem with it.
    const TableQuery query = GetParam().build();
    EXPECT_FALSE(query.isValid());
    EXPECT_EQ(query.problem(), QString::fromUtf8(GetParam().problem));
}

// The cases cover names, column lists, limits and calls that do not fit the method. "or" is a
// plain name and would pass as a column, so it is refused by a rule of its own: as a filter key it
// would be read as a logical operator. A bad column is refused even when its in-list is empty, and
// of several problems the first is kept, here the table name and not the column after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableQueryInvalid,
    testing::Values(
        InvalidCase{"tableWithPath", [] { return TableQuery::select("notes/../items"); },
                    "Invalid table name: notes/../items"},
        InvalidCase{"emptyTable", [] { return TableQuery::remove(""); }, "Invalid table name: "},
        InvalidCase{"columnWithOperator", [] { return TableQuery::select("notes").eq("id&or", "1"); },
                    "Invalid column name: id&or"},
        InvalidCase{"columnStartingWithDigit", [] { return TableQuery::select("notes").in("1id", {}); },
                    "Invalid column name: 1id"},
        InvalidCase{"nonAsciiColumn", [] { return TableQuery::select("notes").isNull("tîtle"); },
                    "Invalid column name: tîtle"},
        InvalidCase{"filterOnAReservedKey", [] { return TableQuery::select("notes").eq("or", "(id.eq.1)"); },
                    "Invalid filter column: or"},
        InvalidCase{"orderColumnWithDot",
                    [] { return TableQuery::select("notes").order("created_at.desc", TableQuery::ascending); },
                    "Invalid column name: created_at.desc"},
        InvalidCase{"columnsWithQuote", [] { return TableQuery::select("notes", "\"id\""); },
                    "Invalid column list: \"id\""},
        InvalidCase{"columnsUnbalanced", [] { return TableQuery::select("items", "*, projects(name"); },
                    "Invalid column list: *, projects(name"},
        InvalidCase{"columnsWithAmpersand", [] { return TableQuery::select("items", "id&limit=1"); },
                    "Invalid column list: id&limit=1"},
        InvalidCase{"emptyColumns", [] { return TableQuery::select("items", " "); }, "Invalid column list:  "},
        InvalidCase{"negativeLimit", [] { return TableQuery::select("items").limit(-1); }, "Invalid limit: -1"},
        InvalidCase{
            "updateResolvingConflicts",
            [] { return TableQuery::update("items", QJsonObject{}).onConflict("id", TableQuery::Duplicates::merge); },
            "Only an insert resolves conflicts"},
        InvalidCase{"conflictColumnWithComma",
                    [] {
                        // The conflict target must be one plain column name, so a list of two is
                        // refused even though each part would pass alone.
                        return TableQuery::insert("items", QJsonObject{})
                            .onConflict("id,user_id", TableQuery::Duplicates::ignore);
                    },
                    "Invalid column name: id,user_id"},
        InvalidCase{"readAskingForWrittenRows", [] { return TableQuery::select("items").returning(); },
                    "A read cannot ask for written rows"},
        InvalidCase{"firstProblemWins", [] { return TableQuery::select("bad table").eq("bad column", "x"); },
                    "Invalid table name: bad table"}),
    [](const testing::TestParamInfo<InvalidCase> &info) { return std::string(info.param.name); });

} // namespace
