/*
 * Drives the REST endpoint under /rest/v1/ over HTTP and checks status, headers and JSON against
 * what the hosted service would answer. A fresh fixture for each test brings up a Devstack with
 * two users, alice and bob, and a token for both. Rows are mostly prepared by SQL that bypasses
 * the row-level policies, then read or written over HTTP as alice, and the stored state is read
 * back by SQL where the reply alone proves too little. Bob's rows serve as the counter-check: they
 * must neither show up in alice's answers nor change through her writes.
 */
#include "support/Devstack.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Sent as Accept, it asks for a bare object instead of an array; a result of no rows or several
// then becomes a 406.
const QByteArray singleObject = "application/vnd.pgrst.object+json";

// Encodes all but letters, digits and a few marks such as '-' and '.', so that '&', '=' or '+'
// inside a value cannot split or alter the query string: a+b travels as a%2Bb.
QByteArray encoded(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// A member of an in.(…) list: quoted, with quotes and backslashes escaped.
QString quotedMember(QString value)
{
    // Backslashes go first. The other way round, the backslash just put before a quote would be
    // doubled and the quote would end the member early. The text a"b comes out as "a\"b".
    value.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// Keeps the order of the rows, so comparing the result also checks sorting. An error object is no
// array and gives an empty list, just like an answer without rows; where an empty list is
// expected, the status needs a check of its own.
QStringList namesOf(const QJsonValue &rows)
{
    QStringList names;
    for (const QJsonValue &row : rows.toArray())
        names.append(row.toObject().value(QStringLiteral("name")).toString());
    return names;
}

// Holds the running stack and both accounts, with helpers for the two ways in: call() and get() go
// through HTTP and the policies, insertRow(), addItem() and countRows() go straight to the
// database.
class RestApiTest : public ::testing::Test
{
protected:
    // Must stay the first member. The initialisers below run in the order of declaration, and the
    // users need the stack while the tokens need the users.
    Devstack dev;
    Devstack::User alice = dev.createUser(QStringLiteral("alice@example.com"));
    Devstack::User bob = dev.createUser(QStringLiteral("bob@example.com"));
    QString aliceToken = dev.accessTokenFor(alice);
    QString bobToken = dev.accessTokenFor(bob);

    // Takes the path from the table name on, with its query already encoded. An empty token stands
    // for a caller who is not signed in. The extra headers are appended to the user's own.
    Devstack::Reply call(const QByteArray &method, const QString &pathAndQuery, const QString &token,
                         const QByteArray &body = {}, const Headers &extra = {}) const
    {
        return dev.request(method, QStringLiteral("/rest/v1/") + pathAndQuery, body, dev.userHeaders(token) + extra);
    }
    // Reads as alice; a test that needs another caller uses call() or dev.request().
    Devstack::Reply get(const QString &pathAndQuery, const Headers &extra = {}) const
    {
        return call("GET", pathAndQuery, aliceToken, {}, extra);
    }
    // QJsonDocument holds an array or an object at the top and nothing else, hence the two
    // branches. Any other value, null included, comes out as an empty object.
    static QByteArray json(const QJsonValue &value)
    {
        return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }

    // Inserts a row as superuser (past the policies); returns its id.
    QString insertRow(const QString &table, const QJsonObject &row) const
    {
        // The key list names the columns twice, as insert target and as selection, so a column the
        // row leaves out takes its default instead of a null from json_populate_record. Keys come
        // sorted: a row of user_id and date gives "date, user_id". Table and column names become
        // part of the SQL text and must be plain identifiers; the values travel as one bound JSON
        // parameter, which Postgres converts to the column types.
        const QString columns = row.keys().join(QLatin1String(", "));
        const QJsonArray rows =
            dev.sql(QStringLiteral("INSERT INTO public.%1 (%2) SELECT %2 FROM json_populate_record(NULL::public.%1, "
                                   "CAST(? AS json)) RETURNING id::text")
                        .arg(table, columns),
                    {QString::fromUtf8(json(row))});
        // Reads the first returned row; without one the id is an empty string.
        return rows.isEmpty() ? QString() : rows.first().toObject().value(QStringLiteral("id")).toString();
    }
    // The three fixed fields are put in last and replace the same keys in more, so that argument
    // cannot change the owner, type or name. It is taken by value because it is added to here.
    QString addItem(const Devstack::User &user, const QString &name, QJsonObject more = {}) const
    {
        more.insert(QStringLiteral("user_id"), user.id);
        more.insert(QStringLiteral("type"), QStringLiteral("task"));
        more.insert(QStringLiteral("name"), name);
        return insertRow(QStringLiteral("items"), more);
    }
    // Counts the rows of all users, since this SQL is not bound by the policies. count(*) gives
    // one row even for an empty table, so first() has something to read.
    int countRows(const QString &table) const
    {
        return dev.sql(QStringLiteral("SELECT count(*)::int AS n FROM public.%1").arg(table))
            .first()
            .toObject()
            .value(QStringLiteral("n"))
            .toInt();
    }
    // The policies already hide other users' rows; tests add this filter to send the query a
    // client would send, or to name alice's rows as the target of a write.
    QString aliceFilter() const { return QStringLiteral("user_id=eq.") + alice.id; }
};

// What the official clients send for an array of rows: columns= with the union
// of the keys; a key a row lacks takes the column's default, an explicit null
// stays null, and keys beyond columns= are left out.
TEST_F(RestApiTest, BulkInsertWithColumnsTakesDefaultsForMissingKeys)
{
    // The second row lacks priority, sets recurring to null and carries a surplus notes; the third
    // lacks recurring. Between them they cover a missing key with and without a column default, an
    // explicit null and a key that must be dropped.
    const QJsonArray rows{
        QJsonObject{{"user_id", alice.id}, {"type", "task"}, {"name", "first"}, {"priority", 3}, {"recurring", true}},
        QJsonObject{{"user_id", alice.id},
                    {"type", "task"},
                    {"name", "second"},
                    {"recurring", QJsonValue::Null},
                    {"notes", "not in columns"}},
        QJsonObject{{"user_id", alice.id}, {"name", "third"}, {"type", "event"}, {"priority", 5}},
    };
    // The names in columns= are quoted, with %22 as the encoded quote. The select list also asks
    // for notes and complete, which are not in columns=, to show what was stored there.
    const auto reply = call(
        "POST",
        R"(items?columns=%22user_id%22,%22type%22,%22name%22,%22priority%22,%22recurring%22&select=name,type,priority,recurring,complete,notes,id)",
        aliceToken, json(rows), {{"Prefer", "return=representation"}});
    ASSERT_EQ(reply.status, 201) << reply.body.toStdString();
    const QJsonArray written = reply.json.toArray();
    // Stops on a wrong number or order of rows, because the loop below pairs row i with
    // expectation i.
    ASSERT_EQ(namesOf(written), QStringList({"first", "second", "third"}));
    struct Expected
    {
        const char *type;
        QJsonValue priority;
        QJsonValue recurring;
    };
    // A missing priority ends as null, as that column has no default. For recurring the null sent
    // in the second row stays null, while the key missing from the third becomes false.
    const Expected expected[] = {
        {"task", 3, true}, {"task", QJsonValue::Null, QJsonValue::Null}, {"event", 5, false}, // the column's default
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject row = written[i].toObject();
        EXPECT_EQ(row.value("type"), QJsonValue(expected[i].type));
        EXPECT_EQ(row.value("priority"), expected[i].priority);
        EXPECT_EQ(row.value("recurring"), expected[i].recurring);
        // No row sends complete, so false can come from the column's default alone.
        EXPECT_EQ(row.value("complete"), QJsonValue(false));
        EXPECT_TRUE(row.value("notes").isNull());
        EXPECT_FALSE(row.value("id").toString().isEmpty());
    }

    // Unquoted names read the same; a single object takes columns= too.
    const auto single = call("POST", "items?columns=user_id,type,name,recurring", aliceToken,
                             json(QJsonObject{{"user_id", alice.id}, {"type", "task"}, {"name", "fourth"}}));
    EXPECT_EQ(single.status, 201) << single.body.toStdString();
    // Neither select= nor Prefer was sent and the reply carries no row, so the stored value is
    // read by SQL. The object has no recurring key, and false shows that the default was used.
    EXPECT_EQ(dev.sql("SELECT recurring FROM public.items WHERE name = 'fourth'"),
              QJsonArray({QJsonObject{{"recurring", false}}}));
}

// A read large enough to be streamed in chunks is byte for byte what the
// database's own aggregate of the same rows gives, escapes and all.
TEST_F(RestApiTest, ALargeReadStreamsTheDatabasesBytesUnchanged)
{
    const QString day = insertRow("calendar_days", {{"user_id", alice.id}, {"date", "2026-03-01"}});
    const QString project = insertRow("projects", {{"user_id", alice.id}, {"name", "Launch \"Q2\" ✓"}});
    // The names hold quotes, a backslash, a tab and a character beyond ASCII, all of which test
    // the escaping. Padding to five digits makes text order equal number order. Row 6 gets both a
    // day and a project, row 5 gets neither, so embedded objects and nulls are mixed through the
    // whole body.
    dev.sql(
        QStringLiteral(
            "INSERT INTO public.items (user_id, type, name, priority, consistency_days, calendar_day_id, project_id) "
            "SELECT ?::uuid, 'task', format('item %s ☕ \"quoted\" \\ tab\t', lpad(n::text, 5, '0')), n % 10, "
            "ARRAY[n % 7], CASE WHEN n % 3 = 0 THEN ?::uuid END, CASE WHEN n % 2 = 0 THEN ?::uuid END "
            "FROM generate_series(1, 3000) n"),
        {alice.id, day, project});
    // The request below has no user filter, so this row would turn up in the body if the policies
    // let it through.
    addItem(bob, "not alice's");

    const auto reply = get("items?select=id,name,priority,consistency_days,calendar_days(date),projects(name,user_id)"
                           "&order=name.asc");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Transfer-Encoding"), "chunked");
    // The reference is built by Postgres as one aggregate, so spacing, key order and escapes are
    // the database's own. This SQL bypasses the policies and therefore needs the user_id condition
    // that the request leaves out. A subselect without a matching row gives null, as an absent
    // relation must.
    const QJsonArray expected = dev.sql(
        QStringLiteral("SELECT json_agg(_r)::text AS body FROM (SELECT i.id, i.name, i.priority, i.consistency_days, "
                       "(SELECT row_to_json(d) FROM (SELECT c.date FROM public.calendar_days c WHERE c.id = "
                       "i.calendar_day_id) d) AS calendar_days, "
                       "(SELECT row_to_json(p) FROM (SELECT q.name, q.user_id FROM public.projects q WHERE q.id = "
                       "i.project_id) p) AS projects "
                       "FROM public.items i WHERE i.user_id = ?::uuid ORDER BY i.name) _r"),
        {alice.id});
    ASSERT_EQ(expected.size(), 1);
    const QByteArray body = expected.first().toObject().value("body").toString().toUtf8();
    // Makes sure the body is beyond 262144 bytes, so the comparison is about a long answer and not
    // one that would fit a small buffer.
    EXPECT_GT(body.size(), 256 * 1024);
    // Compared inside EXPECT_TRUE, so a mismatch prints two sizes rather than two bodies of
    // several hundred kilobytes.
    EXPECT_TRUE(reply.body == body) << "got " << reply.body.size() << " bytes, expected " << body.size();

    // Small reads keep their length and range.
    const auto small = get("items?select=name&limit=2&offset=3&order=name.asc");
    // Positions count from 0: offset 3 with limit 2 covers rows 3 and 4. The star stands for a
    // total that was not counted.
    EXPECT_EQ(small.header("Content-Range"), "3-4/*");
    EXPECT_FALSE(small.header("Content-Length").isEmpty());
}

TEST_F(RestApiTest, ReadsRowsWithTheirManyToOneRelationsEmbedded)
{
    const QString day = insertRow("calendar_days", {{"user_id", alice.id}, {"date", "2026-03-01"}});
    const QString project = insertRow("projects", {{"user_id", alice.id}, {"name", "Launch"}});
    // Has both relations set and a timestamp with microseconds; the row after it has neither
    // relation, so the same select must give an object for one and null for the other.
    addItem(alice, "attached",
            {{"calendar_day_id", day},
             {"project_id", project},
             {"priority", 8},
             {"consistency_days", QJsonArray{1, 3}},
             {"created_at", "2026-03-03T09:30:00.123456Z"}});
    // 10:30 at +01:00 is 09:30 in UTC, which is the time expected in the answer.
    addItem(alice, "loose", {{"created_at", "2026-03-03T10:30:00+01:00"}});

    const auto reply = get("items?select=*,calendar_days(date),projects(name)&" + aliceFilter() + "&order=name.asc");
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_TRUE(reply.header("Content-Type").startsWith("application/json"));
    const QJsonArray rows = reply.json.toArray();
    // The next lines index both rows, and order=name.asc puts "attached" ahead of "loose".
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject attached = rows[0].toObject();
    const QJsonObject loose = rows[1].toObject();
    EXPECT_EQ(attached.value("calendar_days"), QJsonObject({{"date", "2026-03-01"}}));
    EXPECT_EQ(attached.value("projects"), QJsonObject({{"name", "Launch"}}));
    EXPECT_EQ(attached.value("consistency_days"), QJsonArray({1, 3}));
    EXPECT_EQ(attached.value("priority"), QJsonValue(8));
    EXPECT_EQ(attached.value("complete"), QJsonValue(false));
    EXPECT_EQ(attached.value("project_id"), QJsonValue(project));
    // Timestamps in UTC as the hosted service prints them; whole seconds carry no fraction.
    EXPECT_EQ(attached.value("created_at"), QJsonValue("2026-03-03T09:30:00.123456+00:00"));
    EXPECT_EQ(loose.value("created_at"), QJsonValue("2026-03-03T09:30:00+00:00"));
    // isNull() is false for a key that is absent, so these checks also demand that the relation is
    // sent as an explicit null.
    EXPECT_TRUE(loose.value("calendar_days").isNull());
    EXPECT_TRUE(loose.value("projects").isNull());
    EXPECT_TRUE(loose.value("sort_index").isNull());
    EXPECT_TRUE(loose.contains("sort_index"));

    // The other embedded reads of the program.
    const QString session = insertRow("work_sessions", {{"user_id", alice.id}, {"start_time", "2026-03-03T09:00:00Z"}});
    // The table links a session to an item and has no user_id in this row, so its visibility to
    // alice has to follow from the rows it points to or from its own policy.
    insertRow("work_session_tasks",
              {{"work_session_id", session},
               {"item_id", rows[0].toObject().value("id")},
               {"duration_seconds", 60},
               {"completed_at", "2026-03-03T09:10:00Z"}});
    const auto tasks = get("work_session_tasks?select=*,items(name)&work_session_id=in.(" + session + ")");
    ASSERT_EQ(tasks.status, 200) << tasks.body.toStdString();
    EXPECT_EQ(tasks.json[0].toObject().value("items"), QJsonObject({{"name", "attached"}}));
    // Two levels deep: the task's item and, inside it, the item's project. No filter is given, as
    // the table holds the one row inserted above.
    const auto nested = get("work_session_tasks?select=duration_seconds,items(name,projects(name))");
    EXPECT_EQ(nested.json,
              QJsonArray({QJsonObject{
                  {"duration_seconds", 60},
                  {"items", QJsonObject{{"name", "attached"}, {"projects", QJsonObject{{"name", "Launch"}}}}}}}))
        << nested.body.toStdString();

    // No step of this test inserts a profile, so the row must have come with the account; both
    // columns are still null.
    const auto profile = get("profiles?select=display_name,timezone&" + aliceFilter(), {{"Accept", singleObject}});
    ASSERT_EQ(profile.status, 200) << profile.body.toStdString();
    EXPECT_EQ(profile.json, QJsonObject({{"display_name", QJsonValue::Null}, {"timezone", QJsonValue::Null}}));
}

TEST_F(RestApiTest, EachFilterOperatorSelectsItsRows)
{
    // Priorities 3, 5 and 8 leave room on both sides of the 5 used in the filters, and "d" has
    // none at all. Just "a" is complete.
    addItem(alice, "a", {{"priority", 3}, {"complete", true}});
    addItem(alice, "b", {{"priority", 5}});
    addItem(alice, "c", {{"priority", 8}});
    addItem(alice, "d");
    // Same name and priority as alice's "b": if it were let through, "b" would appear twice in the
    // lists below.
    addItem(bob, "b", {{"priority", 5}});

    // Row "d" is missing from the neq.5 result because comparing null with 5 is neither true nor
    // false in SQL; is.null is what finds it. Two filters on one column must both hold, so gte.3
    // with lte.5 leaves "a" and "b". An empty in.() is valid and matches nothing.
    const QList<std::pair<QString, QStringList>> cases{
        {"priority=eq.5", {"b"}},
        {"priority=neq.5", {"a", "c"}},
        {"priority=gt.5", {"c"}},
        {"priority=gte.5", {"b", "c"}},
        {"priority=lt.5", {"a"}},
        {"priority=lte.5", {"a", "b"}},
        {"priority=gte.3&priority=lte.5", {"a", "b"}},
        {"name=in.(a,%22c%22,zz)", {"a", "c"}},
        {"name=in.()", {}},
        {"priority=is.null", {"d"}},
        {"priority=not.is.null", {}},
        {"complete=is.true", {"a"}},
        {"complete=is.false", {"b", "c", "d"}},
        {"name=eq.b", {"b"}},
    };
    for (const auto &[filter, expected] : cases) {
        const auto reply = get("items?select=name&" + aliceFilter() + "&order=name.asc&" + filter);
        // Picks out the one case with a negated operator. It has to be refused with 400, so its
        // empty list is never compared.
        if (filter.contains("not.")) {
            EXPECT_EQ(reply.status, 400) << filter.toStdString(); // not offered
            continue;
        }
        ASSERT_EQ(reply.status, 200) << filter.toStdString() << ": " << reply.body.toStdString();
        EXPECT_EQ(namesOf(reply.json), expected) << filter.toStdString();
    }
}

TEST_F(RestApiTest, OrdersPlaceNullsAsAskedAndLimitPages)
{
    // Rows "b" and "d" have no sort_index and tie on it; created_at rises from "a" to "d" and lets
    // the second order term decide between them.
    addItem(alice, "a", {{"sort_index", 1}, {"created_at", "2026-01-01T00:00:00Z"}});
    addItem(alice, "b", {{"created_at", "2026-01-02T00:00:00Z"}});
    addItem(alice, "c", {{"sort_index", 2}, {"created_at", "2026-01-03T00:00:00Z"}});
    addItem(alice, "d", {{"created_at", "2026-01-04T00:00:00Z"}});

    // With nullslast and created_at descending, the values 1 and 2 give "a", "c", and the nulls
    // follow with the newer "d" before "b". Limit 2 with offset 1 cuts "c", "d" out of that same
    // sequence. A limit of 0 is accepted and gives an empty list, not an error.
    const QList<std::pair<QString, QStringList>> cases{
        {"order=sort_index.asc.nullslast,created_at.desc", {"a", "c", "d", "b"}},
        {"order=sort_index.asc.nullsfirst,created_at.desc", {"d", "b", "a", "c"}},
        {"order=sort_index.desc,created_at.asc", {"b", "d", "c", "a"}}, // descending puts nulls first
        {"order=sort_index.desc.nullslast,name.desc", {"c", "a", "d", "b"}},
        {"order=sort_index.asc.nullslast,created_at.desc&limit=2", {"a", "c"}},
        {"order=sort_index.asc.nullslast,created_at.desc&limit=2&offset=1", {"c", "d"}},
        {"order=name&limit=0", {}},
    };
    for (const auto &[order, expected] : cases) {
        const auto reply = get("items?select=name&" + aliceFilter() + "&" + order);
        ASSERT_EQ(reply.status, 200) << order.toStdString() << ": " << reply.body.toStdString();
        EXPECT_EQ(namesOf(reply.json), expected) << order.toStdString();
    }
}

TEST_F(RestApiTest, SingleObjectAnswersNeedExactlyOneRow)
{
    const QString id = addItem(alice, "one");
    addItem(alice, "two");

    const auto one = get("items?select=name&id=eq." + id, {{"Accept", singleObject}});
    ASSERT_EQ(one.status, 200);
    // The reply names the requested type, not plain application/json, so a client can tell an
    // object answer from a list.
    EXPECT_TRUE(one.header("Content-Type").startsWith(singleObject));
    EXPECT_EQ(one.json, QJsonObject({{"name", "one"}}));

    // No rows and too many rows share status, code and message; the count in details is what tells
    // them apart.
    for (const auto &[query, rows] : QList<std::pair<QString, int>>{{"name=eq.none", 0}, {aliceFilter(), 2}}) {
        const auto reply = get("items?select=name&" + query, {{"Accept", singleObject}});
        EXPECT_EQ(reply.status, 406);
        EXPECT_EQ(reply.json,
                  QJsonObject({{"code", "PGRST116"},
                               {"details", QStringLiteral("The result contains %1 rows").arg(rows)},
                               {"hint", QJsonValue::Null},
                               {"message", "JSON object requested, multiple (or no) rows returned"}}))
            << reply.body.toStdString();
    }

    // A write that would not come to exactly one row is undone.
    const auto both = call("PATCH", "items?" + aliceFilter(), aliceToken, R"({"name":"renamed"})",
                           {{"Accept", singleObject}, {"Prefer", "return=representation"}});
    EXPECT_EQ(both.status, 406);
    EXPECT_EQ(both.json.toObject().value("details"), QJsonValue("The result contains 2 rows"));
    // Read by SQL, because the 406 alone does not show whether the update was kept. Both rows must
    // still be there, and neither may have the new name.
    EXPECT_EQ(dev.sql("SELECT name FROM items ORDER BY name").size(), 2);
    EXPECT_TRUE(dev.sql("SELECT 1 FROM items WHERE name = 'renamed'").isEmpty());

    // A single created row comes back as an object as well, with the status of a creation. It has
    // no project_id, so the embedded relation is null rather than left out.
    const auto created = call("POST", "items?select=name,projects(name)", aliceToken,
                              json(QJsonObject{{"user_id", alice.id}, {"type", "task"}, {"name", "three"}}),
                              {{"Accept", singleObject}, {"Prefer", "return=representation"}});
    EXPECT_EQ(created.status, 201);
    EXPECT_EQ(created.json, QJsonObject({{"name", "three"}, {"projects", QJsonValue::Null}}));
}

TEST_F(RestApiTest, WritesAnswerAsTheReturnPreferenceAsks)
{
    const QString day = insertRow("calendar_days", {{"user_id", alice.id}, {"date", "2026-03-02"}});
    // Carries a relation and an array column, so the representation below can be checked for
    // embedding and array values as well as plain text.
    const QByteArray newItem = json(QJsonObject{{"user_id", alice.id},
                                                {"type", "task"},
                                                {"name", "new"},
                                                {"calendar_day_id", day},
                                                {"consistency_days", QJsonArray{0, 6}}});
    // The last field tells whether the reply must have a body.
    struct Case
    {
        QByteArray method;
        QByteArray prefer;
        int status;
        bool body;
    };
    // Without a Prefer header the answer is the same as for return=minimal: created, but no body,
    // even though the URL has a select list.
    for (const Case &c : {Case{"POST", "", 201, false}, Case{"POST", "return=minimal", 201, false},
                          Case{"POST", "return=representation", 201, true}}) {
        const auto reply = call(c.method, "items?select=name,consistency_days,calendar_days(date)", aliceToken, newItem,
                                c.prefer.isEmpty() ? Headers{} : Headers{{"Prefer", c.prefer}});
        EXPECT_EQ(reply.status, c.status) << c.prefer.toStdString() << reply.body.toStdString();
        EXPECT_EQ(!reply.body.isEmpty(), c.body) << c.prefer.toStdString();
        if (c.body) {
            EXPECT_EQ(reply.json,
                      QJsonArray({QJsonObject{{"name", "new"},
                                              {"consistency_days", QJsonArray{0, 6}},
                                              {"calendar_days", QJsonObject{{"date", "2026-03-02"}}}}}));
        }
    }
    // The same item was posted three times, and the two requests with an empty reply stored their
    // rows too.
    EXPECT_EQ(countRows("items"), 3);

    // Both objects have the same keys. Without columns= this is required; differing keys are
    // refused, as the PGRST102 case among the error tests shows.
    const QByteArray two = json(QJsonArray{QJsonObject{{"user_id", alice.id}, {"type", "task"}, {"name", "x"}},
                                           QJsonObject{{"user_id", alice.id}, {"type", "event"}, {"name", "y"}}});
    const auto bulk = call("POST", "items?select=name,type", aliceToken, two, {{"Prefer", "return=representation"}});
    EXPECT_EQ(bulk.status, 201);
    EXPECT_EQ(
        bulk.json,
        QJsonArray({QJsonObject{{"name", "x"}, {"type", "task"}}, QJsonObject{{"name", "y"}, {"type", "event"}}}));

    // The filter picks the rows to change, while select= shapes the answer: 200 with the changed
    // rows here, 204 without a body for return=minimal below.
    const auto patched = call("PATCH", "items?select=name,complete&name=eq.x", aliceToken, R"({"complete":true})",
                              {{"Prefer", "return=representation"}});
    EXPECT_EQ(patched.status, 200);
    EXPECT_EQ(patched.json, QJsonArray({QJsonObject{{"name", "x"}, {"complete", true}}}));
    const auto quiet =
        call("PATCH", "items?name=eq.y", aliceToken, R"({"sort_index":4})", {{"Prefer", "return=minimal"}});
    EXPECT_EQ(quiet.status, 204);
    EXPECT_TRUE(quiet.body.isEmpty());
    // The quiet reply proves nothing about the stored row, so the new value is read from the
    // database.
    EXPECT_EQ(dev.sql("SELECT sort_index FROM items WHERE name = 'y'").first().toObject().value("sort_index"),
              QJsonValue(4));
    // Columns the body leaves out keep their values.
    EXPECT_EQ(dev.sql("SELECT type FROM items WHERE name = 'y'").first().toObject().value("type"), QJsonValue("event"));

    const auto removed =
        call("DELETE", "items?select=name&name=eq.x", aliceToken, {}, {{"Prefer", "return=representation"}});
    EXPECT_EQ(removed.status, 200);
    // The deleted row is returned as it was, although it no longer exists when the reply arrives.
    EXPECT_EQ(removed.json, QJsonArray({QJsonObject{{"name", "x"}}}));
    const auto gone = call("DELETE", "items?name=eq.y", aliceToken);
    EXPECT_EQ(gone.status, 204);
    // Three rows from the loop plus two from the bulk insert, less the two deleted ones.
    EXPECT_EQ(countRows("items"), 3);
}

TEST_F(RestApiTest, AnotherUsersRowsAreInvisibleAndUnwritable)
{
    // These rows are written past the policies, so the test has something of bob's that alice must
    // not reach.
    const QString bobsItem = addItem(bob, "bob's");
    const QString bobsProject = insertRow("projects", {{"user_id", bob.id}, {"name", "Bob's project"}});
    addItem(alice, "alice's");

    // Sent without a user filter on purpose, so that nothing but the policy can keep bob's item
    // out.
    EXPECT_EQ(namesOf(get("items?select=name").json), QStringList{"alice's"});
    EXPECT_EQ(get("items?id=eq." + bobsItem).json, QJsonArray());
    EXPECT_EQ(get("profiles?user_id=eq." + bob.id).json, QJsonArray());

    const Headers representation{{"Prefer", "return=representation"}};
    // A row alice cannot see does not match her filter, so the write succeeds on zero rows: 200
    // with an empty array instead of an error. The same goes for the delete that follows.
    const auto patch = call("PATCH", "items?id=eq." + bobsItem, aliceToken, R"({"name":"taken"})", representation);
    EXPECT_EQ(patch.status, 200);
    EXPECT_EQ(patch.json, QJsonArray());
    const auto remove = call("DELETE", "items?id=eq." + bobsItem, aliceToken, {}, representation);
    EXPECT_EQ(remove.status, 200);
    EXPECT_EQ(remove.json, QJsonArray());
    // An empty answer could also come from a write whose result was hidden, so bob's row is
    // checked by SQL. This one query covers both the patch and the delete.
    EXPECT_EQ(dev.sql("SELECT name FROM items WHERE id = ?", {bobsItem}).first().toObject().value("name"),
              QJsonValue("bob's"));

    // Taking over a row by moving it to another user is refused too.
    const auto moved = call("PATCH", "items?name=eq.alice's", aliceToken, json(QJsonObject{{"user_id", bob.id}}));
    // Here the row is alice's own and matches the filter; it is the new owner that the policy
    // refuses, hence 403 and not an empty 200.
    EXPECT_EQ(moved.status, 403);

    // Compared as a whole object: details and hint must be present as null, and no further key may
    // appear.
    const QJsonObject rlsError{{"code", "42501"},
                               {"details", QJsonValue::Null},
                               {"hint", QJsonValue::Null},
                               {"message", "new row violates row-level security policy for table \"items\""}};
    const auto forged =
        call("POST", "items", aliceToken, json(QJsonObject{{"user_id", bob.id}, {"type", "task"}, {"name", "forged"}}));
    EXPECT_EQ(forged.status, 403);
    EXPECT_EQ(forged.json, rlsError);
    // The row names alice as owner and would pass on that alone. The project belongs to bob, so
    // the policy has to check the referenced row too, and the error is the same as for a forged
    // owner.
    const auto intoBobsProject = call(
        "POST", "items", aliceToken,
        json(QJsonObject{{"user_id", alice.id}, {"type", "task"}, {"name", "sneaky"}, {"project_id", bobsProject}}));
    EXPECT_EQ(intoBobsProject.status, 403);
    EXPECT_EQ(intoBobsProject.json, rlsError);

    // Without a user token: nothing to read, and writes are refused as unauthorised.
    EXPECT_EQ(call("GET", "items", QString()).json, QJsonArray());
    const auto anonymous =
        call("POST", "items", QString(), json(QJsonObject{{"user_id", bob.id}, {"type", "task"}, {"name", "anon"}}));
    // The database code is the one alice got, but the status differs: 401 for a caller without a
    // user token, 403 for a signed-in user.
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.json.toObject().value("code"), QJsonValue("42501"));
    // Just the two items from the start remain, so none of the refused inserts left a row.
    EXPECT_EQ(countRows("items"), 2);

    // The service key passes the policies, as on the hosted service.
    const auto service = dev.request("GET", "/rest/v1/items?select=name&order=name.asc", {}, dev.serviceHeaders());
    EXPECT_EQ(namesOf(service.json), (QStringList{"alice's", "bob's"}));
}

TEST_F(RestApiTest, HostileTextInValuesAndBodiesChangesNothing)
{
    // The texts carry characters that mean something to one of the layers: commas and parentheses
    // in lists, dots in operators, '&', '=', '+' and '%' in URLs, quotes and comments in SQL, and
    // placeholder marks. The empty string is a value as well. All must differ, because the lookups
    // below expect one hit for each.
    const QStringList hostile{
        "a,b",
        "(x)",
        "\"quoted\"",
        "a.b",
        "a&b",
        "a=b",
        "'; DROP TABLE items; --",
        "x' OR '1'='1",
        "back\\slash\\",
        "100%",
        "a+b",
        "$1 ? :name",
        ") OR true --",
        "in.(a,b)",
        "ünï €",
        "",
    };
    // Stores the text through a JSON body and reads it back at once, which checks the write path
    // apart from the filters tested further down.
    for (const QString &name : hostile) {
        const auto reply = call("POST", "items?select=name", aliceToken,
                                json(QJsonObject{{"user_id", alice.id}, {"type", "task"}, {"name", name}}),
                                {{"Prefer", "return=representation"}});
        ASSERT_EQ(reply.status, 201) << name.toStdString() << reply.body.toStdString();
        EXPECT_EQ(namesOf(reply.json), QStringList{name});
    }
    // Differs from "a+b" by the blank alone, and so gives the query with a raw '+' further down a
    // row to find. With the 16 texts above it makes 17 rows.
    addItem(alice, "a b");
    const int rows = countRows("items");

    for (const QString &name : hostile) {
        const auto byEq = get("items?select=name&name=eq." + encoded(name));
        EXPECT_EQ(namesOf(byEq.json), QStringList{name}) << name.toStdString() << byEq.body.toStdString();
        // The second member forces the list to be split. For a,b the list is in.("a,b",nothing),
        // and the comma inside the quotes must not count as a separator. No row is called nothing,
        // so one hit remains.
        const auto byIn = get("items?select=name&name=in.(" + encoded(quotedMember(name)) + ",nothing)");
        EXPECT_EQ(namesOf(byIn.json), QStringList{name}) << name.toStdString() << byIn.body.toStdString();
        const auto byNeq = get("items?select=name&name=neq." + encoded(name));
        // Everything but the one matching row, so 16 of 17; a filter that was cut short or widened
        // would give another number.
        EXPECT_EQ(byNeq.json.toArray().size(), rows - 1) << name.toStdString();
    }
    // A raw '+' in a query string is a blank, as the hosted service decodes it.
    EXPECT_EQ(namesOf(get("items?select=name&name=eq.a+b").json), QStringList{"a b"});
    EXPECT_EQ(namesOf(get("items?select=name&name=eq.a%2Bb").json), QStringList{"a+b"});

    // Besides injected SQL, the list has input that is merely malformed, such as an unclosed
    // parenthesis, and forms that are valid SQL but not accepted here, such as count(*) and a
    // cast.
    const QStringList badSelects{
        "name;DROP TABLE items",
        "name)",
        "name,(select 1)",
        "\"name\"\"x\"",
        "items(name",
        "name'--",
        "*,projects(name);--",
        "name,calendar_days(date) OR 1=1",
        "count(*)",
        "name::text",
    };
    // Encoded before sending, so the text reaches the select parser whole instead of being split
    // as part of the URL.
    for (const QString &select : badSelects) {
        const auto reply = get("items?select=" + encoded(select));
        EXPECT_EQ(reply.status, 400) << select.toStdString() << reply.body.toStdString();
    }
    // A strange filter key is treated as the name of a column that does not exist, so it gets the
    // unknown-column code 42703 and not a syntax error.
    for (const QString &key : QStringList{"name;--", "name) OR (1=1", "\"name\"", "na%me"}) {
        const auto reply = get("items?" + encoded(key) + "=eq.x");
        EXPECT_EQ(reply.status, 400) << key.toStdString() << reply.body.toStdString();
        EXPECT_EQ(reply.json.toObject().value("code"), QJsonValue("42703")) << key.toStdString();
    }
    // The last text has a blank where the direction needs a dot, and must be refused rather than
    // passed on as SQL.
    for (const QString &order : QStringList{"name;DROP TABLE items", "name.asc,(select 1)", "name desc"}) {
        EXPECT_EQ(get("items?order=" + encoded(order)).status, 400) << order.toStdString();
    }
    // In the path the text is taken as a table name, and an unknown table gives 404 where bad
    // select or order terms give 400.
    EXPECT_EQ(get(encoded("items;DROP TABLE items") + "?select=name").status, 404);
    // Shows both that the table still exists and that no row was added or removed by the refused
    // requests.
    EXPECT_EQ(countRows("items"), rows);
}

TEST_F(RestApiTest, ErrorsComeInTheHostedShapeAndStatus)
{
    // The day is there to be duplicated by the 23505 case, and item "x" is what the two PATCH
    // cases select.
    insertRow("calendar_days", {{"user_id", alice.id}, {"date", "2026-03-01"}});
    addItem(alice, "x");
    // One request made as alice and the error it must give.
    struct Case
    {
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        QString code;
        QString message; // empty: not checked
    };
    // Codes starting with PGRST come from the REST layer, the five-character ones from Postgres.
    // The same unknown column has two codes: 42703 when it is read or filtered on, PGRST204 when
    // it is written, whether named in the body or in columns=. The case of {"name"} beside
    // {"type"} fails because the two objects have different keys, and %22name because its quote is
    // never closed.
    const QList<Case> cases{
        {"GET", "nope", {}, 404, "42P01", "relation \"public.nope\" does not exist"},
        {"GET", "items?select=secret", {}, 400, "42703", "column items.secret does not exist"},
        {"GET", "items?secret=eq.1", {}, 400, "42703", "column items.secret does not exist"},
        {"GET",
         "items?select=*,users(email)",
         {},
         400,
         "PGRST200",
         "Could not find a relationship between 'items' and 'users' in the schema cache"},
        {"GET", "items?name=like.x", {}, 400, "PGRST100", {}},
        {"GET", "items?limit=x", {}, 400, "PGRST100", {}},
        {"GET", "items?id=eq.not-a-uuid", {}, 400, "22P02", "invalid input syntax for type uuid: \"not-a-uuid\""},
        {"GET", "items?priority=gt.high", {}, 400, "22P02", "invalid input syntax for type integer: \"high\""},
        {"POST", "items", R"({"name":"x","secret":1})", 400, "PGRST204",
         "Could not find the 'secret' column of 'items' in the schema cache"},
        {"POST", "items", "not json", 400, "PGRST102", "Empty or invalid json"},
        {"POST", "items", R"([{"name":"x"},{"type":"task"}])", 400, "PGRST102", "All object keys must match"},
        {"POST", "items?columns=%22name%22,%22secret%22", R"({"name":"x"})", 400, "PGRST204",
         "Could not find the 'secret' column of 'items' in the schema cache"},
        {"POST", "items?columns=%22name", R"({"name":"x"})", 400, "PGRST100", {}},
        {"POST", "calendar_days", json(QJsonObject{{"user_id", alice.id}, {"date", "2026-03-01"}}), 409, "23505", {}},
        {"POST", "items", json(QJsonObject{{"user_id", alice.id}, {"type", "task"}}), 400, "23502", {}},
        {"PATCH", "items?name=eq.x", R"({"priority":"high"})", 400, "22P02", {}},
        {"PATCH", "items?name=eq.x", R"([{"priority":1}])", 400, "PGRST102", {}},
    };
    for (const Case &c : cases) {
        const auto reply = call(c.method, c.path, aliceToken, c.body);
        const QJsonObject error = reply.json.toObject();
        EXPECT_EQ(reply.status, c.status) << c.path.toStdString() << reply.body.toStdString();
        EXPECT_EQ(error.value("code"), QJsonValue(c.code)) << c.path.toStdString() << reply.body.toStdString();
        // The three keys must be present in each error, even where their contents are not
        // compared, since clients read them by name.
        EXPECT_TRUE(error.contains("details") && error.contains("hint") && error.contains("message"))
            << reply.body.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(error.value("message"), QJsonValue(c.message)) << c.path.toStdString();
        }
    }
    // The refused duplicate from the table above must not have been stored beside the original.
    EXPECT_EQ(countRows("calendar_days"), 1);
    // Under row-level security Postgres leaves the key values out of the error.
    const auto duplicate =
        call("POST", "calendar_days", aliceToken, json(QJsonObject{{"user_id", alice.id}, {"date", "2026-03-01"}}));
    // The expected value is an explicit null; a missing details key would compare unequal and
    // fail.
    EXPECT_EQ(duplicate.json.toObject().value("details"), QJsonValue(QJsonValue::Null)) << duplicate.body.toStdString();
}

TEST_F(RestApiTest, RequestsNeedTheApiKeyAndAnAcceptableToken)
{
    // Gives the refused requests something to leak: its name must not occur in any of their
    // replies.
    addItem(alice, "mine");
    // One set of headers in full; nothing is added to it, so an empty list really sends no key.
    struct Case
    {
        Headers headers;
        int status;
        QString code; // empty: the gateway's body without one
    };
    // A missing or wrong API key is refused first, without a code. With the right key the token
    // decides: text that is no token gives PGRST301, while a well-formed token made with -60 gives
    // PGRST303, so a client can tell the two apart.
    const QList<Case> cases{
        {{}, 401, {}},
        {{{"apikey", "wrong"}}, 401, {}},
        {{{"apikey", dev.anonKey().toLatin1()}, {"Authorization", "Bearer not.a.token"}}, 401, "PGRST301"},
        {{{"apikey", dev.anonKey().toLatin1()},
          {"Authorization", "Bearer " + dev.accessTokenFor(alice, -60).toLatin1()}},
         401,
         "PGRST303"},
    };
    for (const Case &c : cases) {
        const auto reply = dev.request("GET", "/rest/v1/items?select=name", {}, c.headers);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        // Checked for all the cases, as a status of 401 does not by itself prove that the body is
        // free of rows.
        EXPECT_FALSE(reply.body.contains("mine"));
        if (!c.code.isEmpty()) {
            EXPECT_EQ(reply.json.toObject().value("code"), QJsonValue(c.code)) << reply.body.toStdString();
        }
    }
}

TEST_F(RestApiTest, ValuesTravelInTheHostedTextForms)
{
    // Both headers together make a write answer with the stored row as a bare object, so its
    // fields can be read without an array around them.
    const Headers representation{{"Prefer", "return=representation"}, {"Accept", singleObject}};
    const auto session =
        call("POST", "work_sessions", aliceToken,
             json(QJsonObject{{"user_id", alice.id}, {"start_time", "2026-03-03T10:30:00.5+01:00"}}), representation);
    ASSERT_EQ(session.status, 201) << session.body.toStdString();
    // 10:30:00.5 at +01:00 becomes 09:30:00.5 in UTC, and the fraction keeps its one digit instead
    // of being padded with zeros.
    EXPECT_EQ(session.json.toObject().value("start_time"), QJsonValue("2026-03-03T09:30:00.5+00:00"));
    EXPECT_TRUE(session.json.toObject().value("end_time").isNull());

    // A timestamp filter with its offset; '+' must travel encoded.
    const QString from = encoded("2026-03-03T10:00:00.000+01:00");
    // The same instant as the stored start_time, written with three decimals instead of one.
    const QString to = encoded("2026-03-03T10:30:00.500+01:00");
    // The lower bound is 09:00 UTC and the upper one equals the stored time, so the row is found
    // only if lte includes its bound.
    EXPECT_EQ(get("work_sessions?select=id&start_time=gte." + from + "&start_time=lte." + to).json.toArray().size(), 1);
    // The same instant with gt must find nothing, which shows that times are compared by value and
    // not by how they are written.
    EXPECT_EQ(get("work_sessions?select=id&start_time=gt." + to).json.toArray().size(), 0);

    const auto day = call("POST", "calendar_days", aliceToken,
                          json(QJsonObject{{"user_id", alice.id}, {"date", "2026-03-01"}}), representation);
    // A date column has no time or offset, so the text comes back as it was sent.
    EXPECT_EQ(day.json.toObject().value("date"), QJsonValue("2026-03-01"));

    // Nests a string, an array and a number, so the column must return real JSON and not its text
    // in quotes. Comparing QJsonObject values ignores the order of the keys.
    const QJsonObject progress{{"step", "welcome"}, {"done", QJsonArray{"a", "b"}}, {"count", 2}};
    const auto profile =
        call("PATCH", "profiles?select=desktop_onboarding_progress,desktop_onboarding_completed&" + aliceFilter(),
             aliceToken,
             json(QJsonObject{{"desktop_onboarding_progress", progress}, {"desktop_onboarding_completed", true}}),
             representation);
    ASSERT_EQ(profile.status, 200) << profile.body.toStdString();
    EXPECT_EQ(profile.json,
              QJsonObject({{"desktop_onboarding_progress", progress}, {"desktop_onboarding_completed", true}}));
}

} // namespace

// Prefer: resolution=… turns an insert into an upsert on the on_conflict
// columns (the primary key without them): a stored row is skipped, and left
// out of the answer, or merged. Row-level security still holds: another
// user's row is never changed, and a merge that would reach one fails whole.
TEST_F(RestApiTest, UpsertsSkipOrMergeStoredRowsUnderRowLevelSecurity)
{
    // The starting sort_index values 1 and 7 differ from those sent below, so an unwanted write to
    // alice's first item or to bob's would show.
    const QString mine = addItem(alice, QStringLiteral("mine"), {{"sort_index", 1}});
    const QString other = addItem(alice, QStringLiteral("other"));
    const QString bobs = addItem(bob, QStringLiteral("bob's"), {{"sort_index", 7}});
    const Headers ignore{{"Prefer", "return=representation,resolution=ignore-duplicates"}};
    const Headers merge{{"Prefer", "return=representation,resolution=merge-duplicates"}};
    // Names alice as owner whatever the id, so passing the id of bob's item makes a request that
    // claims his row for her.
    const auto row = [this](const QString &id, const QString &name, int sortIndex) {
        return QJsonObject{
            {"id", id}, {"user_id", alice.id}, {"type", "task"}, {"name", name}, {"sort_index", sortIndex}};
    };
    // Reads past the policies, and can therefore check bob's row as well as alice's.
    const auto sortIndexOf = [this](const QString &id) {
        return dev.sql(QStringLiteral("SELECT sort_index FROM public.items WHERE id = ?::uuid"), {id})
            .first()
            .toObject()
            .value(QStringLiteral("sort_index"));
    };

    // Sent twice, an insert stores one row; the second answer holds none.
    const QString fresh = QStringLiteral("3f0c5b1e-8d7a-4c1b-9e2f-6a4d8c7b5e10");
    const auto first = call("POST", "items?on_conflict=id&select=id,name", aliceToken,
                            json(row(fresh, QStringLiteral("new"), 5)), ignore);
    ASSERT_EQ(first.status, 201) << first.body.toStdString();
    EXPECT_EQ(namesOf(first.json), QStringList{"new"});
    // Same id, but another name and the value 6, so a merge in place of a skip would be visible in
    // the stored row.
    const auto again = call("POST", "items?on_conflict=id&select=id,name", aliceToken,
                            json(row(fresh, QStringLiteral("renamed"), 6)), ignore);
    EXPECT_EQ(again.status, 201);
    // The answer is still a list, merely an empty one, and the status stays 201 although nothing
    // was stored.
    EXPECT_EQ(again.json, QJsonValue(QJsonArray{}));
    EXPECT_EQ(sortIndexOf(fresh), QJsonValue(5));

    // Skipping reaches another user's row unseen and leaves it alone.
    const auto skipped = call("POST", "items?on_conflict=id&select=id", aliceToken,
                              json(QJsonArray{row(bobs, QStringLiteral("taken"), 1)}), ignore);
    EXPECT_EQ(skipped.status, 201);
    EXPECT_EQ(skipped.json, QJsonValue(QJsonArray{}));
    // Neither the status nor the empty list tells what became of bob's row, so its value is read
    // directly.
    EXPECT_EQ(sortIndexOf(bobs), QJsonValue(7));

    // A merge writes the given columns of every stored row, by the primary key
    // when on_conflict is left out.
    const auto merged =
        call("POST", "items?select=name,sort_index", aliceToken,
             json(QJsonArray{row(mine, QStringLiteral("mine"), 10), row(other, QStringLiteral("other"), 20)}), merge);
    ASSERT_EQ(merged.status, 201) << merged.body.toStdString();
    // The answer lists the merged rows in the order they were sent.
    EXPECT_EQ(namesOf(merged.json), (QStringList{"mine", "other"}));
    EXPECT_EQ(sortIndexOf(mine), QJsonValue(10));
    EXPECT_EQ(sortIndexOf(other), QJsonValue(20));

    // One row of another user's in a merge fails the whole request.
    const auto refused =
        call("POST", "items?on_conflict=id", aliceToken,
             json(QJsonArray{row(mine, QStringLiteral("mine"), 30), row(bobs, QStringLiteral("mine now"), 1)}), merge);
    EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
    EXPECT_EQ(refused.json[QStringLiteral("code")].toString(), QStringLiteral("42501"));
    // The value 30 came first in the request and was allowed by itself. That 10 is still stored
    // shows the merge is one unit, undone when the second row is refused.
    EXPECT_EQ(sortIndexOf(mine), QJsonValue(10));
    EXPECT_EQ(sortIndexOf(bobs), QJsonValue(7));
    // Alice's two items, bob's one and the fresh row; the skipped and refused requests added none.
    EXPECT_EQ(countRows(QStringLiteral("items")), 4);
}

TEST_F(RestApiTest, UpsertConflictTargetsFollowTheHostedRules)
{
    const QString mine = addItem(alice, QStringLiteral("mine"));
    // Reuses the stored id with another name, so it conflicts on the primary key in all three
    // requests below.
    const QByteArray again = json(QJsonObject{{"id", mine}, {"user_id", alice.id}, {"type", "task"}, {"name", "x"}});

    // on_conflict alone changes nothing: the duplicate key is an error.
    EXPECT_EQ(call("POST", "items?on_conflict=id", aliceToken, again).status, 409);
    // A conflict target needs a unique key on its columns.
    const auto noKey =
        call("POST", "items?on_conflict=name", aliceToken, again, {{"Prefer", "resolution=ignore-duplicates"}});
    // The name column exists but has no unique key, so this error comes from the database, with
    // its own code 42P10 for a conflict target that matches no constraint.
    EXPECT_EQ(noKey.status, 400) << noKey.body.toStdString();
    EXPECT_EQ(noKey.json[QStringLiteral("code")].toString(), QStringLiteral("42P10"));
    // An unknown column is refused before any SQL.
    const auto unknown =
        call("POST", "items?on_conflict=nope", aliceToken, again, {{"Prefer", "resolution=merge-duplicates"}});
    EXPECT_EQ(unknown.status, 400) << unknown.body.toStdString();
    // The one stored item is still alone, so none of the three requests inserted a second row.
    EXPECT_EQ(countRows(QStringLiteral("items")), 1);
}
