/*
 * These tests send TableQuery requests through a real RestClient to a Devstack and compare the
 * replies with known rows. The read suites seed a shared Devstack once per suite and then only
 * query it, so their tests may run in any order. The write suite builds a new Devstack for each
 * test, which is why it can check absolute row counts. Each request passes through a fixture's
 * send(), which waits for the client's task and hands back a RestResult. Write tests then look at
 * the tables with direct SQL, so a wrong reply and a wrong write show up separately.
 */
#include "backend/rest/RestClient.h"
#include "support/AwaitTask.h"

#include "support/Devstack.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace wenu;

namespace {

// Both embeds are followed through the item's foreign keys; an item without a day or project gets
// null there, not an empty object.
const QString itemSelect = QStringLiteral("*, calendar_days(date), projects(name)");

// Titles a user could type, each with characters that mean something in a
// query string or in the backend's filter grammar.
const QStringList hostileTitles{
    QStringLiteral("a,b) or (x.eq.1"),        QStringLiteral("\"quoted\", \"list\""), QStringLiteral("back\\slash\\"),
    QStringLiteral("100% & more=+1 #tag ?q"), QStringLiteral("Café 😀 (ünïcode)"),     QStringLiteral("*"),
};

// One stand-in with two users and a fixed set of rows, shared by the read
// tests of this file; the write tests get their own.
class RestClientReads : public testing::Test
{
protected:
    // Runs before the first test of the suite is constructed. The users must exist before the
    // rows, since each insert names its owner, and the day and project must exist before the items
    // that refer to them.
    static void SetUpTestSuite()
    {
        devstack = std::make_unique<Devstack>();
        alice = devstack->createUser(QStringLiteral("alice@example.test"));
        bob = devstack->createUser(QStringLiteral("bob@example.test"));
        // The id is cast to text so that it arrives as a JSON string; toString() on any other JSON
        // type would give an empty string.
        const QString day =
            devstack
                ->sql(QStringLiteral(
                          "insert into calendar_days (user_id, date) values (?, '2026-03-01') returning id::text"),
                      {alice.id})[0]
                .toObject()["id"]
                .toString();
        const QString project =
            devstack
                ->sql(QStringLiteral("insert into projects (user_id, name) values (?, 'Garden') returning id::text"),
                      {alice.id})[0]
                .toObject()["id"]
                .toString();
        // sort_index: two, none, one, three and another none; created_at breaks the ties.
        const QVariant noIndex(QMetaType::fromType<int>());
        // A null QVariant that still has a type is bound as SQL NULL, so these items really have
        // no index, day or project. An empty string would not do for a uuid column.
        const QVariant noId(QMetaType::fromType<QString>());
        // The lambda needs no capture because devstack and alice are static members.
        const auto addItem = [](const QString &name, const QVariant &sortIndex, const QVariant &dayId,
                                const QVariant &projectId, const QString &createdAt) {
            devstack->sql(QStringLiteral("insert into items (user_id, type, name, sort_index, calendar_day_id, "
                                         "project_id, created_at) values (?::uuid, 'task', ?, ?, ?::uuid, ?::uuid, "
                                         "?::timestamptz)"),
                          {alice.id, name, sortIndex, dayId, projectId, createdAt});
        };
        // The insertion order matches neither sort_index nor created_at, so a query that loses its
        // order clause is unlikely to pass by luck.
        addItem("two", 20, day, project, "2026-03-01T10:00:00Z");
        addItem("none-old", noIndex, noId, noId, "2026-03-01T09:00:00Z");
        addItem("one", 10, day, noId, "2026-03-01T08:00:00Z");
        addItem("three", 30, noId, project, "2026-03-01T07:00:00Z");
        addItem("none-new", noIndex, noId, noId, "2026-03-01T11:00:00Z");
        devstack->sql(QStringLiteral("insert into items (user_id, type, name) values (?, 'task', 'bob''s')"), {bob.id});
        // The plain titles x and 1 are extra rows that a misread filter could return. They take
        // part in no expected result, so any appearance of them fails a test.
        for (const QString &title : hostileTitles + QStringList{QStringLiteral("x"), QStringLiteral("1")}) {
            devstack->sql(QStringLiteral("insert into notes (user_id, title) values (?, ?)"), {alice.id, title});
        }
    }
    // The static pointer would otherwise keep the Devstack alive until the program ends.
    static void TearDownTestSuite() { devstack.reset(); }

    // gtest constructs the fixture anew for each test, so the client is never shared, while
    // devstack is already set by SetUpTestSuite().
    RestClientReads()
        : client(devstack->baseUrl(), devstack->anonKey())
    { }

    RestResult send(TableQuery query, std::optional<QString> token)
    {
        return awaitTask(client.send(std::move(query), std::move(token)));
    }
    RestResult sendAsAlice(TableQuery query) { return send(std::move(query), devstack->accessTokenFor(alice)); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // failure the caller still gets an empty array, so its own comparison fails too instead of
    // reading a missing response. A body that is not a JSON array also gives an empty array.
    static QJsonArray rows(const RestResult &result)
    {
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description().toStdString());
        return result.ok() ? QJsonDocument::fromJson(result.response().body).array() : QJsonArray();
    }
    // A value that is not a string becomes an empty string, so the list keeps one entry per row
    // and positions stay comparable.
    static QStringList column(const QJsonArray &rows, const QString &key)
    {
        QStringList values;
        for (const QJsonValue &row : rows)
            values << row[key].toString();
        return values;
    }

    static inline std::unique_ptr<Devstack> devstack;
    static inline Devstack::User alice;
    static inline Devstack::User bob;
    RestClient client;
};

// With nulls last the indexes give 10, 20, 30, that is one, two, three. The two items without an
// index tie, and created_at descending puts 11:00 (none-new) before 09:00 (none-old).
TEST_F(RestClientReads, selectsWithEmbedsInTheItemOrderAsTheSignedInUser)
{
    const TableQuery query = TableQuery::select("items", itemSelect)
                                 .eq("user_id", alice.id)
                                 .order("sort_index", TableQuery::ascending, TableQuery::Nulls::last)
                                 .order("created_at", TableQuery::descending);
    const QJsonArray items = rows(sendAsAlice(query));

    EXPECT_EQ(column(items, "name"), (QStringList{"one", "two", "three", "none-new", "none-old"}));
    // Stops the test before the indexed reads below if rows are missing.
    ASSERT_EQ(items.size(), 5);
    // Row 1 is "two", which has both a day and a project; row 2 is "three", which has a project
    // but no day. The extra parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(items[1]["calendar_days"].toObject(), (QJsonObject{{"date", "2026-03-01"}}));
    EXPECT_EQ(items[1]["projects"].toObject(), (QJsonObject{{"name", "Garden"}}));
    EXPECT_TRUE(items[2]["calendar_days"].isNull());
    EXPECT_EQ(items[2]["projects"].toObject(), (QJsonObject{{"name", "Garden"}}));

    // The same read as nobody: the bearer decides what the backend shows.
    EXPECT_EQ(rows(send(query, std::nullopt)), QJsonArray());
}

// One filter with the item names it must leave, in the order set by the base query of the test.
// The filter takes a query and returns it extended, so a case can chain several conditions.
struct FilterCase
{
    const char *name;
    std::function<TableQuery(TableQuery)> filter;
    QStringList expected;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// FilterCase. Without it a failure would print the bytes of the struct.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

// As a suite of its own it runs the inherited SetUpTestSuite() again and so works on a newly
// seeded Devstack with the same rows.
class RestClientFilters : public RestClientReads, public testing::WithParamInterface<FilterCase>
{
};

// The base order puts nulls first and older rows first among ties, so the unfiltered list is
// none-old, none-new, one, two, three. Each case expects a part of that list in the same order.
TEST_P(RestClientFilters, matchExactlyTheirRows)
{
    const TableQuery base = TableQuery::select("items", "name")
                                .eq("user_id", alice.id)
                                .order("sort_index", TableQuery::ascending, TableQuery::Nulls::first)
                                .order("created_at", TableQuery::ascending);
    EXPECT_EQ(column(rows(sendAsAlice(GetParam().filter(base))), "name"), GetParam().expected);
}

// Comparisons with NULL are not true in SQL, so neq 20 leaves one and three but not the two items
// without an index. gt 10 with lt 30 leaves only 20, while gte 10 with lte 20 keeps both ends. The
// last argument turns the case name into the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestClientFilters,
    testing::Values(FilterCase{"none", [](TableQuery q) { return q; }, {"none-old", "none-new", "one", "two", "three"}},
                    FilterCase{"eq", [](TableQuery q) { return q.eq("sort_index", "20"); }, {"two"}},
                    FilterCase{"neq", [](TableQuery q) { return q.neq("sort_index", "20"); }, {"one", "three"}},
                    FilterCase{
                        "gtLt", [](TableQuery q) { return q.gt("sort_index", "10").lt("sort_index", "30"); }, {"two"}},
                    FilterCase{"gteLteAreInclusive",
                               [](TableQuery q) { return q.gte("sort_index", "10").lte("sort_index", "20"); },
                               {"one", "two"}},
                    FilterCase{"timestampRangeWithOffset",
                               [](TableQuery q) {
                                   // The bounds are 07:00 and 09:00 in UTC. That keeps three
                                   // (07:00), one (08:00) and none-old (09:00), and drops two
                                   // (10:00) and none-new (11:00). The plus sign must be
                                   // percent-encoded in the URL, since a bare one can be read as a
                                   // space.
                                   return q.gte("created_at", "2026-03-01T08:00:00.000+01:00")
                                       .lte("created_at", "2026-03-01T11:00:00.000+02:00");
                               },
                               {"none-old", "one", "three"}},
                    FilterCase{"in",
                               [](TableQuery q) {
                                   // A listed value that matches no row is simply ignored. The
                                   // order of the list has no effect on the order of the rows.
                                   return q.in("name", {"one", "three", "missing"});
                               },
                               {"one", "three"}},
                    FilterCase{"isNull", [](TableQuery q) { return q.isNull("sort_index"); }, {"none-old", "none-new"}},
                    FilterCase{"limit", [](TableQuery q) { return q.limit(2); }, {"none-old", "none-new"}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

// Typed text is only ever a value: each title is found by itself and no other
// note comes back, neither by eq nor as a member of an in list.
TEST_F(RestClientReads, hostileValuesMatchLiterally)
{
    for (const QString &title : hostileTitles) {
        // Names the title in the failure output, since the same assertions run once per title.
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(
            column(rows(sendAsAlice(TableQuery::select("notes", "title").eq("user_id", alice.id).eq("title", title))),
                   "title"),
            QStringList{title});
        // A list of one still goes through the quoting of list members, where commas, parentheses,
        // quotes and backslashes would otherwise end or split the value.
        EXPECT_EQ(column(rows(sendAsAlice(TableQuery::select("notes", "title").in("title", {title}))), "title"),
                  QStringList{title});
    }
    const QJsonArray several = rows(sendAsAlice(
        TableQuery::select("notes", "title").in("title", hostileTitles).order("title", TableQuery::ascending)));
    QStringList found = column(several, "title");
    QStringList expected = hostileTitles;
    // Both sides are sorted by QString because the database's collation may order these titles
    // differently, and hostileTitles is not in sorted order itself.
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
}

// single() changes the reply from an array to a bare object, which is why the body is read with
// object() here.
TEST_F(RestClientReads, singleRowGivesAnObjectOrTheBackendsError)
{
    const RestResult one = sendAsAlice(TableQuery::select("items", "name").eq("name", "two").single());
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(QJsonDocument::fromJson(one.response().body).object(), (QJsonObject{{"name", "two"}}));

    // The first query matches no row and the second matches two of alice's items, none-old and
    // none-new. Both break the promise of exactly one row and get the same status and code.
    for (const TableQuery &query : {TableQuery::select("items", "name").eq("name", "missing").single(),
                                    TableQuery::select("items", "name").isNull("sort_index").single()}) {
        const RestResult result = sendAsAlice(query);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind, BackendError::Kind::http);
        EXPECT_EQ(result.error().httpStatus, 406);
        EXPECT_EQ(result.error().code, "PGRST116");
        EXPECT_FALSE(result.error().description().isEmpty());
        // When the server sends a message, description() passes it on unchanged.
        EXPECT_EQ(result.error().description(), result.error().message);
    }
}

TEST_F(RestClientReads, backendRefusalCarriesItsFields)
{
    // An unknown column passes our checks (it is a plain name) but not the backend's.
    const RestResult result = sendAsAlice(TableQuery::select("items", "name").eq("no_such_column", "1"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, BackendError::Kind::http);
    EXPECT_EQ(result.error().httpStatus, 400);
    EXPECT_FALSE(result.error().code.isEmpty());
    EXPECT_TRUE(result.error().description().contains("no_such_column")) << result.error().description().toStdString();

    // The temporary client lives until the end of the full expression, so it outlasts the request
    // that awaitTask() waits for. No token is passed, so the wrong key is all the client has to
    // present.
    const RestResult wrongKey =
        awaitTask(RestClient(devstack->baseUrl(), QStringLiteral("not-the-key")).send(TableQuery::select("items")));
    ASSERT_FALSE(wrongKey.ok());
    EXPECT_EQ(wrongKey.error().httpStatus, 401);
    EXPECT_FALSE(wrongKey.error().description().isEmpty());
}

// Each test gets its own Devstack, so rows written by one test cannot reach another.
class RestClientWrites : public testing::Test
{
protected:
    RestClientWrites()
        : user(devstack.createUser(QStringLiteral("writer@example.test")))
        , token(devstack.accessTokenFor(user))
        , client(devstack.baseUrl(), devstack.anonKey())
    { }

    // Copies the token, which was fetched once in the constructor, so a test can send several
    // requests.
    RestResult send(TableQuery query) { return awaitTask(client.send(std::move(query), token)); }
    // Reads the tables through SQL instead of the client under test, so a write is checked
    // independently of RestClient.
    QJsonArray stored(const QString &sql) const { return devstack.sql(sql); }

    // Members are initialized in this order, not in the order of the initializer list: user, token
    // and client are all made from devstack. Destruction runs in reverse, so the client goes
    // before the server it talks to.
    Devstack devstack;
    Devstack::User user;
    QString token;
    RestClient client;
};

TEST_F(RestClientWrites, insertReturnsTheRowWithItsEmbedsOrNothing)
{
    const QString day =
        devstack
            .sql(
                QStringLiteral("insert into calendar_days (user_id, date) values (?, '2026-03-02') returning id::text"),
                {user.id})[0]
            .toObject()["id"]
            .toString();

    // The title with filter characters travels in the JSON body here, not in the URL. The row
    // names a day but no project, so the reply holds one filled embed and one null.
    const RestResult created = send(
        TableQuery::insert(
            "items",
            QJsonObject{{"user_id", user.id}, {"type", "task"}, {"name", hostileTitles[0]}, {"calendar_day_id", day}})
            .returning(itemSelect)
            .single());
    ASSERT_TRUE(created.ok()) << created.error().description().toStdString();
    EXPECT_EQ(created.response().httpStatus, 201);
    const QJsonObject row = QJsonDocument::fromJson(created.response().body).object();
    EXPECT_EQ(row["name"].toString(), hostileTitles[0]);
    EXPECT_EQ(row["calendar_days"].toObject(), (QJsonObject{{"date", "2026-03-02"}}));
    EXPECT_TRUE(row["projects"].isNull());

    // Without returning() the server confirms the insert with 201 and sends no body, so there is
    // nothing to decode.
    const RestResult minimal = send(TableQuery::insert("notes", QJsonObject{{"user_id", user.id}, {"title", "quiet"}}));
    ASSERT_TRUE(minimal.ok());
    EXPECT_EQ(minimal.response().httpStatus, 201);
    EXPECT_TRUE(minimal.response().body.isEmpty());

    // An array inserts several rows in one request, and returning("title") narrows the reply to
    // that column. Without single() the reply is an array.
    const RestResult many = send(TableQuery::insert("notes",
                                                    QJsonArray{QJsonObject{{"user_id", user.id}, {"title", "m1"}},
                                                               QJsonObject{{"user_id", user.id}, {"title", "m2"}}})
                                     .returning("title"));
    ASSERT_TRUE(many.ok());
    EXPECT_EQ(QJsonDocument::fromJson(many.response().body).array(),
              (QJsonArray{QJsonObject{{"title", "m1"}}, QJsonObject{{"title", "m2"}}}));
    // In title order m1 comes before m2 and quiet. The count of 3 is the one quiet note plus the
    // two from the array.
    EXPECT_EQ(stored("select title from notes order by title")[0].toObject()["title"].toString(), "m1");
    EXPECT_EQ(stored("select count(*) as n from notes")[0].toObject()["n"].toInt(), 3);
}

TEST_F(RestClientWrites, updateAndDeleteTouchOnlyTheFilteredRows)
{
    // The three placeholders are filled in order: the owner of keep, then the owner and title of
    // the second note.
    devstack.sql(QStringLiteral("insert into notes (user_id, title, body) values (?, 'keep', 'k'), (?, ?, 'h')"),
                 {user.id, user.id, hostileTitles[0]});

    // Both conditions must hold, so only the note with the hostile title changes. returning()
    // without arguments sends back the whole row, which lets the test read body.
    const RestResult updated = send(TableQuery::update("notes", QJsonObject{{"body", "changed"}})
                                        .eq("user_id", user.id)
                                        .eq("title", hostileTitles[0])
                                        .returning()
                                        .single());
    ASSERT_TRUE(updated.ok()) << updated.error().description().toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(updated.response().body).object()["body"].toString(), "changed");

    const RestResult quiet = send(TableQuery::update("notes", QJsonObject{{"body", "again"}}).eq("title", "keep"));
    ASSERT_TRUE(quiet.ok());
    EXPECT_EQ(quiet.response().httpStatus, 204);
    // Compares the whole table, so a change to the wrong note would show as well. The first title
    // starts with "a" and sorts before "keep"; key order inside a QJsonObject does not matter.
    EXPECT_EQ(stored("select title, body from notes order by title"),
              (QJsonArray{QJsonObject{{"title", hostileTitles[0]}, {"body", "changed"}},
                          QJsonObject{{"title", "keep"}, {"body", "again"}}}));

    // An update that must return one row but matches none is the backend's 406.
    const RestResult missing =
        send(TableQuery::update("notes", QJsonObject{{"body", "x"}}).eq("title", "gone").returning().single());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().httpStatus, 406);

    // A delete can return the rows it removed, and in() quotes the hostile title here just as it
    // does for a read.
    const RestResult deleted = send(TableQuery::remove("notes").in("title", {hostileTitles[0]}).returning("title"));
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(QJsonDocument::fromJson(deleted.response().body).array(),
              (QJsonArray{QJsonObject{{"title", hostileTitles[0]}}}));
    // Without single(), matching no row is a success with an empty array, unlike the update above
    // that demanded one row.
    const RestResult none = send(TableQuery::remove("notes").eq("title", "gone").returning());
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(QJsonDocument::fromJson(none.response().body).array(), QJsonArray());
    EXPECT_EQ(stored("select title from notes"), (QJsonArray{QJsonObject{{"title", "keep"}}}));
}

// The note has no user_id, so it is refused. The final count shows that the refused insert left no
// row behind, and the status is only required to be an error, not one exact number.
TEST_F(RestClientWrites, refusedWriteCarriesTheDatabaseError)
{
    const RestResult result =
        send(TableQuery::insert("notes", QJsonObject{{"title", "no owner"}}).returning().single());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, BackendError::Kind::http);
    EXPECT_GE(result.error().httpStatus, 400);
    EXPECT_FALSE(result.error().code.isEmpty());
    EXPECT_FALSE(result.error().description().isEmpty());
    EXPECT_EQ(stored("select count(*) as n from notes")[0].toObject()["n"].toInt(), 0);
}

} // namespace
