/*
 * Tests the way from a request's query string to a parameterised SQL statement. The first half
 * feeds text to the RestQuery parsers and compares the resulting select items, filters and order
 * terms, or the error for text that must be refused. The second half passes parsed queries to a
 * RestSqlBuilder over a small schema and checks that values end up in the bindings, not in the
 * SQL, and that unknown names are refused. The last part goes back to the parser with oversized
 * and badly encoded input. Most cases are table rows run by one parameterised test body, so a new
 * case is usually just a new row.
 */
#include "devstack/rest/RestQuery.h"
#include "devstack/rest/RestSqlBuilder.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace wenu::devstack;

namespace {

using Item = RestSelectItem;
using Kind = RestSelectItem::Kind;
using Op = RestFilter::Op;

Item star()
{
    return Item{Kind::star, QStringLiteral("*"), {}};
}
Item column(const char *name)
{
    return Item{Kind::column, QString::fromUtf8(name), {}};
}
// Children are items themselves, so nested calls build the expected tree: embed("items", {star(),
// embed("projects", {column("name")})}) stands for items(*,projects(name)).
Item embed(const char *name, QList<Item> children)
{
    return Item{Kind::embed, QString::fromUtf8(name), children};
}

struct SelectCase
{
    // Goes straight to parseSelect with no URL decoding, so a row holds the plain text and not
    // percent escapes.
    const char *text;
    QList<Item> expected;
};

class SelectParsing : public ::testing::TestWithParam<SelectCase>
{
};

TEST_P(SelectParsing, GivesTheItemsOfTheList)
{
    RestError error;
    const auto items = RestQuery::parseSelect(QString::fromUtf8(GetParam().text), &error);
    // Has to be an ASSERT: the next line dereferences the optional, which must not happen when
    // parsing failed.
    ASSERT_TRUE(items) << error.message.toStdString();
    EXPECT_EQ(*items, GetParam().expected);
}

// The second and third rows differ only in the blanks after the commas and must give equal items.
// In the last row the parser sees "odd, \"name\"" with its outer quotes; the quotes keep the comma
// from splitting the list, and each backslash pair yields a bare quote, giving the name odd,
// "name".
INSTANTIATE_TEST_SUITE_P(
    RestQuery, SelectParsing,
    ::testing::Values(
        SelectCase{"*", {star()}},
        SelectCase{"*,calendar_days(date),projects(name)",
                   {star(), embed("calendar_days", {column("date")}), embed("projects", {column("name")})}},
        SelectCase{"*, calendar_days(date), projects(name)",
                   {star(), embed("calendar_days", {column("date")}), embed("projects", {column("name")})}},
        SelectCase{"desktop_onboarding_completed,desktop_onboarding_progress,display_name,timezone",
                   {column("desktop_onboarding_completed"), column("desktop_onboarding_progress"),
                    column("display_name"), column("timezone")}},
        SelectCase{"id,items(*,projects(name))",
                   {column("id"), embed("items", {star(), embed("projects", {column("name")})})}},
        SelectCase{"\"odd, \\\"name\\\"\"", {column("odd, \"name\"")}}));

class SelectErrors : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SelectErrors, AreParseErrors)
{
    RestError error;
    EXPECT_FALSE(RestQuery::parseSelect(QString::fromUtf8(GetParam()), &error));
    EXPECT_EQ(error.status, 400);
    EXPECT_EQ(error.code, QStringLiteral("PGRST100"));
    // The expected message itself begins with a double quote character, hence the escaped quote at
    // the start of the literal.
    EXPECT_TRUE(error.message.startsWith(QStringLiteral("\"failed to parse select parameter (")))
        << error.message.toStdString();
}

// Renaming and casts are not offered: nothing of the caller's choosing becomes a name in the SQL.
INSTANTIATE_TEST_SUITE_P(RestQuery, SelectErrors,
                         ::testing::Values("", "id,", ",id", "items(", "items(name", "items()", "id)", "alias:id",
                                           "id::text", "id;drop table items", "\"unterminated", "id name",
                                           "items(name)x", "a-b"));

// The number of values depends on the operator: a comparison has exactly one, even if empty, while
// an in list may have several or none.
struct FilterCase
{
    const char *text;
    Op op;
    QStringList values;
};

class FilterParsing : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterParsing, GivesOperatorAndValues)
{
    RestError error;
    // The column name is fixed because these rows vary only what follows the equals sign of a
    // filter parameter.
    const auto filter = RestQuery::parseFilter(QStringLiteral("name"), QString::fromUtf8(GetParam().text), &error);
    ASSERT_TRUE(filter) << error.message.toStdString();
    EXPECT_EQ(filter->op, GetParam().op);
    EXPECT_EQ(filter->values, GetParam().values);
}

// Only the first dot separates the operator, so "lt.eq.1" is lt with the value "eq.1". "eq."
// yields one empty value, whereas "in.()" yields no values, and "in.(a,,b)" keeps its empty middle
// member. Blanks inside an in list belong to the member, unlike those after a comma in a select
// list. Quotes let a member hold commas and parentheses, and the keyword after is comes back in
// lower case.
INSTANTIATE_TEST_SUITE_P(
    RestQuery, FilterParsing,
    ::testing::Values(
        // A comparison takes everything after the operator as it stands.
        FilterCase{"eq.plain", Op::eq, {"plain"}}, FilterCase{"eq.", Op::eq, {""}},
        FilterCase{"eq.a,b(c)\"d\".e&f=g", Op::eq, {"a,b(c)\"d\".e&f=g"}},
        FilterCase{"neq.x'; drop table items; --", Op::neq, {"x'; drop table items; --"}},
        FilterCase{"gt.5", Op::gt, {"5"}},
        FilterCase{"gte.2026-03-03T00:00:00.000+01:00", Op::gte, {"2026-03-03T00:00:00.000+01:00"}},
        FilterCase{"lt.eq.1", Op::lt, {"eq.1"}}, FilterCase{"lte.-1", Op::lte, {"-1"}},
        FilterCase{"in.(a,b,c)", Op::in, {"a", "b", "c"}},
        FilterCase{"in.(\"a,b\",\"c)d\",e)", Op::in, {"a,b", "c)d", "e"}},
        FilterCase{"in.(\"say \\\"hi\\\"\",\"back\\\\slash\")", Op::in, {"say \"hi\"", "back\\slash"}},
        FilterCase{"in.( spaced ,x)", Op::in, {" spaced ", "x"}}, FilterCase{"in.(a,,b)", Op::in, {"a", "", "b"}},
        FilterCase{"in.()", Op::in, {}}, FilterCase{"is.null", Op::is, {"null"}},
        FilterCase{"is.not_null", Op::is, {"not_null"}}, FilterCase{"is.true", Op::is, {"true"}},
        FilterCase{"is.FALSE", Op::is, {"false"}}));

class FilterErrors : public ::testing::TestWithParam<const char *>
{
};

TEST_P(FilterErrors, AreParseErrors)
{
    RestError error;
    EXPECT_FALSE(RestQuery::parseFilter(QStringLiteral("name"), QString::fromUtf8(GetParam()), &error));
    EXPECT_EQ(error.code, QStringLiteral("PGRST100"));
    EXPECT_TRUE(error.message.startsWith(QStringLiteral("\"failed to parse filter (")));
}

// Operators are case-sensitive, so "EQ.1" fails although "is.FALSE" is accepted. An in list must
// be closed and end the text: "in.(a)b" fails for the trailing letter, "in.(\"a\"b)" for text
// after a closing quote.
INSTANTIATE_TEST_SUITE_P(RestQuery, FilterErrors,
                         ::testing::Values("", "x", "eqx.1", "EQ.1", "like.a*", "not.eq.1", "in.a,b", "in.(a,b",
                                           "in.(a)b", "in.(\"a\"b)", "in.(\"a)", "is.maybe", "is.null;"));

TEST(RestQuery, OrderTermsKeepDirectionAndNullPlacement)
{
    RestError error;
    // Covers the suffix forms: direction with null placement, direction alone, neither, and null
    // placement without a direction.
    const auto order =
        RestQuery::parseOrder(QStringLiteral("sort_index.asc.nullslast,created_at.desc,name,x.nullsfirst"), &error);
    ASSERT_TRUE(order);
    using Nulls = RestOrderTerm::Nulls;
    // The boolean means descending. A term without a direction is ascending, and one without a
    // null suffix stays unspecified instead of being given a default placement.
    EXPECT_EQ(*order,
              (QList<RestOrderTerm>{{"sort_index", false, Nulls::last},
                                    {"created_at", true, Nulls::unspecified},
                                    {"name", false, Nulls::unspecified},
                                    {"x", false, Nulls::first}}));
    // The empty text and the trailing comma in "name.desc," are errors, not terms to be skipped.
    // Suffixes must match in full, so "name.ascending" does not pass as asc.
    for (const char *bad : {"", "name.up", "name.asc.last", "name.desc,", "name;", "name.ascending"}) {
        EXPECT_FALSE(RestQuery::parseOrder(QString::fromUtf8(bad), &error)) << bad;
        EXPECT_EQ(error.code, QStringLiteral("PGRST100")) << bad;
    }
}

TEST(RestQuery, DecodesTheQueryStringAsTheHostedServiceDoes)
{
    RestError error;
    // Splitting at & and = has to come before percent decoding: "a%26b%3Dc%2Bd+e" then stays one
    // value and becomes "a&b=c+d e". A bare plus turns into a blank, while %2B remains a plus.
    const auto query =
        RestQuery::parse("select=*,calendar_days(date)&name=eq.a%26b%3Dc%2Bd+e&start_time=gte.1&start_time=lte.2"
                         "&order=name.desc&limit=10&offset=5&apikey=secret",
                         &error);
    ASSERT_TRUE(query) << error.message.toStdString();
    EXPECT_EQ(query->select, (QList<Item>{star(), embed("calendar_days", {column("date")})}));
    ASSERT_EQ(query->filters.size(), 3); // both bounds of one column, and no apikey
    EXPECT_EQ(query->filters[0], (RestFilter{"name", Op::eq, {"a&b=c+d e"}}));
    EXPECT_EQ(query->filters[1], (RestFilter{"start_time", Op::gte, {"1"}}));
    EXPECT_EQ(query->filters[2], (RestFilter{"start_time", Op::lte, {"2"}}));
    EXPECT_EQ(query->limit, 10);
    EXPECT_EQ(query->offset, 5);

    // An empty limit is refused like a negative or non-numeric one, not read as no limit. Errors
    // inside name, select and order must also make the whole parse fail.
    for (const char *bad : {"limit=-1", "limit=ten", "offset=1.5", "limit=", "name=eqx.1", "select=a(", "order=a.b"}) {
        EXPECT_FALSE(RestQuery::parse(bad, &error)) << bad;
        EXPECT_EQ(error.status, 400) << bad;
    }
}

// A schema shaped like the stand-in's: items pointing at calendar days and
// projects, and a table with two keys into the same target.
RestSchema testSchema()
{
    RestSchema schema;
    // A foreign key entry gives the target table, the column in this table and the column it
    // points to, so items.calendar_day_id refers to calendar_days.id.
    schema.addTable({"items",
                     {"id", "user_id", "name", "priority", "calendar_day_id", "project_id"},
                     {{"calendar_days", "calendar_day_id", "id"}, {"projects", "project_id", "id"}},
                     {}});
    schema.addTable({"calendar_days", {"id", "user_id", "date"}, {}, {}});
    schema.addTable({"projects", {"id", "user_id", "name"}, {}, {}});
    // Both keys lead to items, which makes an embed of items from links ambiguous; the PGRST201
    // case depends on it.
    schema.addTable({"links", {"id", "from_id", "to_id"}, {{"items", "from_id", "id"}, {"items", "to_id", "id"}}, {}});
    return schema;
}

RestQuery parsed(const QByteArray &query)
{
    RestError error;
    auto result = RestQuery::parse(query, &error);
    // Not an ASSERT, since those only work in functions returning void. On a failed parse the test
    // is marked as failed and goes on with an empty query.
    EXPECT_TRUE(result) << query.toStdString() << ": " << error.message.toStdString();
    return result.value_or(RestQuery{});
}

// The property the service rests on: whatever a value holds, the SQL text is
// the same as for a harmless value, and the value travels only as a parameter.
TEST(RestSqlBuilder, ValuesNeverChangeTheSql)
{
    const RestSchema schema = testSchema();
    RestSqlBuilder builder(schema, *schema.table("items"));
    const auto statementFor = [&](const QString &value) {
        // Percent encoding carries characters such as & and + through the query string as part of
        // the value, not as separators or blanks.
        const QByteArray v = QUrl::toPercentEncoding(value);
        // An in member needs quoting inside the encoding. Backslashes must be doubled before the
        // quotes are escaped; the other way round, the backslash just added before a quote would
        // be doubled too and the quote would end the member early. The QString copy is needed
        // because replace() works in place.
        const QByteArray quoted = QUrl::toPercentEncoding(
            QLatin1Char('"') + QString(value).replace("\\", "\\\\").replace("\"", "\\\"") + QLatin1Char('"'));
        RestError error;
        // The value sits in three places at once: after eq, after neq and as a quoted in member.
        // The second member and the limit stay constant.
        const auto statement = builder.read(parsed("select=*,calendar_days(date)&name=eq." + v + "&user_id=neq." + v
                                                   + "&priority=in.(" + quoted
                                                   + ",1)"
                                                     "&order=name.asc&limit=3"),
                                            &error);
        EXPECT_TRUE(statement) << error.message.toStdString();
        return statement.value_or(RestStatement{});
    };
    const RestStatement reference = statementFor(QStringLiteral("plain"));
    // Besides quotes and comment marks these hold ?, :name and $1, which Qt or PostgreSQL would
    // read as placeholders if they reached the SQL text.
    const QStringList hostile{
        QStringLiteral("'; DROP TABLE items; --"), QStringLiteral("x' OR '1'='1"),
        QStringLiteral("a,b(c)\"d\".e&f=g"),       QStringLiteral("\\'\\\\\""),
        QStringLiteral("$1 ? :name ?? $$"),        QStringLiteral(") OR true --"),
        QStringLiteral("\" OR \"\"=\""),           QStringLiteral("ünïcødé €"),
    };
    for (const QString &value : hostile) {
        const RestStatement statement = statementFor(value);
        EXPECT_EQ(statement.sql, reference.sql) << value.toStdString();
        // Bindings follow the order of the request: the eq value, the neq value, the two in
        // members, then the limit. The first three must equal the original string, so decoding and
        // unquoting have to restore it exactly. The limit is bound as well, as a number, while the
        // member "1" stays text.
        EXPECT_EQ(statement.bindings, (QVariantList{value, value, value, QStringLiteral("1"), qint64(3)}))
            << value.toStdString();
    }
}

TEST(RestSqlBuilder, RequestBodiesTravelAsOneParameter)
{
    const RestSchema schema = testSchema();
    RestSqlBuilder builder(schema, *schema.table("items"));
    RestError error;
    const QString body = QStringLiteral("[{\"name\":\"'); DROP TABLE items; --\"}]");
    // The column names are passed apart from the JSON body, so the SQL can be written from that
    // list and the body bound whole.
    const auto insert = builder.insert(RestQuery{}, {"name"}, body, false, true, &error);
    ASSERT_TRUE(insert);
    EXPECT_FALSE(insert->sql.contains(QStringLiteral("DROP")));
    EXPECT_EQ(insert->bindings, QVariantList{body});

    // Cutting the first and last character removes the array brackets, so the update gets a single
    // JSON object where the insert got an array.
    const auto update = builder.update(parsed("id=eq.1"), {"name"}, body.mid(1, body.size() - 2), false, &error);
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->sql.contains(QStringLiteral("DROP")));
    // The body is bound ahead of the filter value; swapping them would put the wrong text into
    // both placeholders.
    EXPECT_EQ(update->bindings, (QVariantList{body.mid(1, body.size() - 2), QStringLiteral("1")}));
}

struct NameErrorCase
{
    const char *table;
    QByteArray query;
    const char *code;
    int status;
    const char *message;
};

class UnknownNames : public ::testing::TestWithParam<NameErrorCase>
{
};

TEST_P(UnknownNames, AreRefusedWithTheHostedErrors)
{
    const RestSchema schema = testSchema();
    // The table pointer is dereferenced unchecked, so a row may only name a table that
    // testSchema() adds.
    RestSqlBuilder builder(schema, *schema.table(QString::fromUtf8(GetParam().table)));
    RestError error;
    // The query texts are valid syntax and get through parsed(); the refusal must come from the
    // builder, which knows the schema.
    EXPECT_FALSE(builder.read(parsed(GetParam().query), &error));
    EXPECT_EQ(error.code, QString::fromUtf8(GetParam().code));
    EXPECT_EQ(error.status, GetParam().status);
    EXPECT_EQ(error.message, QString::fromUtf8(GetParam().message));
}

// The unknown column secret gives the same error in a select list, a filter and an order term.
// Inside an embed the message names the embedded table, hence projects.owner. No relationship and
// more than one are told apart by code and by status, 400 against 300.
INSTANTIATE_TEST_SUITE_P(
    RestSqlBuilder, UnknownNames,
    ::testing::Values(
        NameErrorCase{"items", "select=id,secret", "42703", 400, "column items.secret does not exist"},
        NameErrorCase{"items", "select=*,projects(owner)", "42703", 400, "column projects.owner does not exist"},
        NameErrorCase{"items", "secret=eq.1", "42703", 400, "column items.secret does not exist"},
        NameErrorCase{"items", "order=secret.desc", "42703", 400, "column items.secret does not exist"},
        NameErrorCase{"items", "select=*,users(email)", "PGRST200", 400,
                      "Could not find a relationship between 'items' and 'users' in the schema cache"},
        // Only many-to-one relations embed; the reverse direction is not a relation here.
        NameErrorCase{"projects", "select=*,items(name)", "PGRST200", 400,
                      "Could not find a relationship between 'projects' and 'items' in the schema cache"},
        NameErrorCase{"links", "select=*,items(name)", "PGRST201", 300,
                      "Could not embed because more than one relationship was found for 'links' and 'items'"}));

TEST(RestSqlBuilder, BodyColumnsMustBeColumnsOfTheTable)
{
    const RestSchema schema = testSchema();
    RestSqlBuilder builder(schema, *schema.table("items"));
    RestError error;
    // The second name would close a quoted identifier if pasted into the SQL. It must be looked up
    // as a whole and refused, even though the first name is valid.
    EXPECT_FALSE(builder.insert(RestQuery{}, {"name", "name\" = 1; --"}, QStringLiteral("[]"), false, true, &error));
    EXPECT_EQ(error,
              (RestError{400, QStringLiteral("PGRST204"),
                         QStringLiteral("Could not find the 'name\" = 1; --' column of 'items' in the schema cache")}));
    EXPECT_FALSE(builder.update(RestQuery{}, {"secret"}, QStringLiteral("{}"), false, &error));
    EXPECT_EQ(error.code, QStringLiteral("PGRST204"));
}

} // namespace

namespace {

// A depth of 2 gives "select=a(a(b))", so depth counts the embeds around the innermost column.
QByteArray nestedSelect(int depth)
{
    return "select=" + QByteArray("a(").repeated(depth) + "b" + QByteArray(")").repeated(depth);
}

// For example, repeatedList("id=in.(", "1", 3, ")") gives "id=in.(1,1,1)". The separator goes
// before the items except the first, so no trailing comma makes the text invalid for another
// reason.
QByteArray repeatedList(const char *first, const char *each, int count, const char *last)
{
    QByteArray text(first);
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray(each);
    return text + last;
}

struct LimitCase
{
    // Becomes part of the test's name, so it must be unique within the suite and made of letters
    // and digits.
    const char *name;
    QByteArray query;
    bool accepted;
};

class QueryLimits : public ::testing::TestWithParam<LimitCase>
{
};

} // namespace

// Beyond the bounds a request is a 400 of the hosted shape, never a deep
// recursion or an unbounded list; up to them it parses.
TEST_P(QueryLimits, AreParseErrorsBeyondTheBound)
{
    RestError error;
    const auto query = RestQuery::parse(GetParam().query, &error);
    EXPECT_EQ(query.has_value(), GetParam().accepted) << error.message.toStdString();
    if (!GetParam().accepted) {
        EXPECT_EQ(error.status, 400);
        EXPECT_EQ(error.code, QStringLiteral("PGRST100"));
        // Some refused inputs are tens of thousands of characters long, so a message or detail
        // that quoted them would break this bound.
        EXPECT_LT(error.message.size() + error.details.toString().size(), 200) << "the answer must not echo the input";
    }
}

// Bounds are tested in pairs, the largest accepted count and one more: 16 and 17 levels, 1000 and
// 1001 items, and so on. The lists repeat one entry, so duplicates must be accepted too. The
// filter rows turn the commas into &, which works because "id=eq.1" holds no comma of its own.
INSTANTIATE_TEST_SUITE_P(
    RestQuery, QueryLimits,
    ::testing::Values(LimitCase{"SixteenLevels", nestedSelect(16), true},
                      LimitCase{"SeventeenLevels", nestedSelect(17), false},
                      LimitCase{"NestedThirtyFiveThousandTimes", nestedSelect(35000), false},
                      LimitCase{"ThousandItems", repeatedList("select=", "id", 1000, ""), true},
                      LimitCase{"ThousandAndOneItems", repeatedList("select=", "id", 1001, ""), false},
                      LimitCase{"TenThousandMembers", repeatedList("id=in.(", "1", 10000, ")"), true},
                      LimitCase{"TenThousandAndOneMembers", repeatedList("id=in.(", "1", 10001, ")"), false},
                      LimitCase{"HundredOrderTerms", repeatedList("order=", "id", 100, ""), true},
                      LimitCase{"HundredAndOneOrderTerms", repeatedList("order=", "id", 101, ""), false},
                      LimitCase{"TwoHundredFilters", repeatedList("", "id=eq.1", 200, "").replace(',', '&'), true},
                      LimitCase{"TwoHundredAndOneFilters", repeatedList("", "id=eq.1", 201, "").replace(',', '&'),
                                false},
                      LimitCase{"OverlongValue", "name=eq." + QByteArray(65537, 'x'), false}),
    [](const ::testing::TestParamInfo<LimitCase> &info) { return std::string(info.param.name); });

struct UncleanCase
{
    const char *name;
    QByteArray query;
    // Compared as a prefix, so the details may go on after it.
    const char *field; // named in the details
};

class UncleanQueryText : public ::testing::TestWithParam<UncleanCase>
{
};

// The database would cut a value short at a NUL: refused up front, naming the field.
TEST_P(UncleanQueryText, IsRefusedNamingTheField)
{
    RestError error;
    EXPECT_FALSE(RestQuery::parse(GetParam().query, &error));
    EXPECT_EQ(error.status, 400);
    EXPECT_EQ(error.code, QStringLiteral("PGRST100"));
    EXPECT_TRUE(error.details.toString().startsWith(QLatin1String(GetParam().field)))
        << error.details.toString().toStdString();
}

// %00 decodes to NUL, the bytes FF and FE never occur in UTF-8, and C3 opens a two-byte sequence
// that is not completed here. When the name itself is damaged, the details start with a fixed
// phrase in place of that name.
INSTANTIATE_TEST_SUITE_P(RestQuery, UncleanQueryText,
                         ::testing::Values(UncleanCase{"NulInFilter", "name=eq.ab%00cd", "name"},
                                           UncleanCase{"NulInSelect", "select=id%00", "select"},
                                           UncleanCase{"InvalidUtf8", "name=eq.%FF%FE", "name"},
                                           UncleanCase{"TruncatedUtf8", "name=eq.%C3", "name"},
                                           UncleanCase{"NulInName", "na%00me=eq.1", "a parameter name"}),
                         [](const ::testing::TestParamInfo<UncleanCase> &info) {
                             return std::string(info.param.name);
                         });
