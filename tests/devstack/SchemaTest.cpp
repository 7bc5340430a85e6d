// The database under the stand-in: row-level security really applies to the
// roles requests run as, and the tables keep their keys.
#include "devstack/core/DevContext.h"
#include "support/Devstack.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

using namespace wenu::devstack;

namespace {

// Checks that the database's policies, roles and keys hold for statements run the way requests run
// them. Each test gets its own two users: SetUp creates them, seed() fills the tables through
// devstack.sql(), and run() then executes the statement under test through a DevContext as a
// chosen Caller. devstack.sql() sees both users' rows, so the tests also use it to fetch ids and
// to check what is really stored afterwards. The tests that loop over publicTables rely on each
// listed table holding exactly one row per user.
const QStringList publicTables{
    QStringLiteral("items"),
    QStringLiteral("calendar_days"),
    QStringLiteral("projects"),
    QStringLiteral("habit_definitions"),
    QStringLiteral("habit_logs"),
    QStringLiteral("notes"),
    QStringLiteral("work_sessions"),
    QStringLiteral("work_session_tasks"),
    QStringLiteral("work_session_distractions"),
    QStringLiteral("work_session_notifications"),
    QStringLiteral("profiles"),
    QStringLiteral("user_flow_flags"),
};

// Two users with one row in every table each, and a DevContext on the same
// database to run statements as the stand-in runs them.
class RowSecurity : public testing::Test
{
protected:
    using User = Devstack::User;

    // The users must exist before seed(), which needs their ids, and DevContext gets the
    // connection details of the database that Devstack is already running. If the connection
    // fails, the fatal assertion makes gtest skip the test body, so run() is never reached without
    // an open database.
    void SetUp() override
    {
        alice = devstack.createUser(QStringLiteral("alice@example.com"));
        bob = devstack.createUser(QStringLiteral("bob@example.com"));
        for (const auto *user : {&alice, &bob})
            seed(user->id);

        const auto db = devstack.database();
        DevSettings settings;
        settings.pgHost = db.host;
        settings.pgPort = db.port;
        settings.pgDatabase = db.name;
        settings.pgUser = db.user;
        context = std::make_unique<DevContext>(settings);
        QString error;
        ASSERT_TRUE(context->openDatabase(&error)) << error.toStdString();
    }

    // Gives one user a row in each table that createUser() does not fill. The profiles and
    // user_flow_flags rows are not inserted here, yet the tests count one per user there too.
    void seed(const QString &userId)
    {
        // One statement inserts the whole tree. In PostgreSQL the parts of such a WITH statement
        // share one snapshot and cannot see each other's new rows, so ids travel through
        // RETURNING. Parts that nothing refers to, such as log and note, still run. The joins like
        // FROM day, project pair one row with one row and so insert exactly one. The marker $1 is
        // not a binding: it is replaced in the text by the quoted id before the statement is sent.
        devstack.sql(
            QStringLiteral(
                "WITH day AS (INSERT INTO calendar_days (user_id, date) VALUES ($1::uuid, '2025-03-14') RETURNING id),"
                " project AS (INSERT INTO projects (user_id, name) VALUES ($1::uuid, 'P') RETURNING id),"
                " item AS (INSERT INTO items (user_id, type, name, calendar_day_id, project_id)"
                "          SELECT $1::uuid, 'task', 'T', day.id, project.id FROM day, project RETURNING id),"
                " habit AS (INSERT INTO habit_definitions (user_id, name, target_per_week) VALUES ($1::uuid, 'H', 3) "
                "RETURNING id),"
                " log AS (INSERT INTO habit_logs (habit_id, calendar_day_id, value) SELECT habit.id, day.id, 1 FROM "
                "habit, day),"
                " note AS (INSERT INTO notes (user_id, title, calendar_day_id) SELECT $1::uuid, 'N', day.id FROM day),"
                " session AS (INSERT INTO work_sessions (user_id, start_time) VALUES ($1::uuid, now()) RETURNING id),"
                " task AS (INSERT INTO work_session_tasks (work_session_id, item_id, duration_seconds, completed_at)"
                "          SELECT session.id, item.id, 60, now() FROM session, item),"
                " distraction AS (INSERT INTO work_session_distractions (work_session_id, description, "
                "timestamp_seconds)"
                "                 SELECT session.id, 'D', 5 FROM session)"
                " INSERT INTO work_session_notifications (work_session_id, message, timestamp_seconds)"
                " SELECT session.id, 'M', 60 FROM session")
                .replace(QLatin1String("$1"), QLatin1String("'") + userId + QLatin1String("'")));
    }

    // Finds the user's single row in a table, reading through devstack.sql() so that it also works
    // for rows the caller under test may not see.
    QString idOf(const QString &table, const User &user)
    {
        // Child tables have no user_id to filter by, so their owner is found through the parent.
        // The prefix ends in an underscore on purpose: work_session_tasks matches it, while
        // work_sessions, which has its own user_id, does not.
        QString owner = QStringLiteral("user_id = ?::uuid");
        if (table.startsWith(QLatin1String("work_session_")))
            owner = QStringLiteral("work_session_id IN (SELECT id FROM work_sessions WHERE user_id = ?::uuid)");
        else if (table == QLatin1String("habit_logs"))
            owner = QStringLiteral("habit_id IN (SELECT id FROM habit_definitions WHERE user_id = ?::uuid)");
        return devstack.sql(QStringLiteral("SELECT id FROM %1 WHERE %2").arg(table, owner), {user.id})
            .at(0)
            .toObject()
            .value(QStringLiteral("id"))
            .toString();
    }

    // Builds the caller directly, without a token. The id and the role each appear twice, as a
    // field and as a claim, and the two must agree.
    Caller callerFor(const User &user) const
    {
        Caller caller;
        caller.role = Caller::Role::authenticated;
        caller.userId = user.id;
        caller.claims = {{QStringLiteral("sub"), user.id}, {QStringLiteral("role"), QStringLiteral("authenticated")}};
        return caller;
    }

    // Runs one statement as the caller; the first column of each row, or the
    // database's error text.
    struct Outcome
    {
        bool ok = false;
        // Empty both when the statement returned no rows and when it failed; ok tells the two
        // apart.
        QStringList values;
        // Set only when the statement itself fails, with the server's own text, which the tests
        // search for phrases such as "duplicate key".
        QString error;
        int affected = 0;
    };
    // Runs the statement inside asCaller() and takes that call's result as ok. The callback
    // returns false on a failed statement, so a database error also ends up as ok == false.
    // Bindings fill the question marks in order.
    Outcome run(const Caller &caller, const QString &statement, const QVariantList &bindings = {})
    {
        Outcome outcome;
        outcome.ok = context->asCaller(caller, [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            query.prepare(statement);
            for (const auto &value : bindings)
                query.addBindValue(value);
            if (!query.exec()) {
                outcome.error = query.lastError().databaseText();
                return false;
            }
            outcome.affected = query.numRowsAffected();
            // The rows are copied out here because the query object ends with the callback. An
            // UPDATE or DELETE yields rows only with a RETURNING clause, which is why the tests
            // add one when they need to know what was touched.
            while (query.next())
                outcome.values.append(query.value(0).toString());
            return true;
        });
        return outcome;
    }

    // Members are destroyed in reverse order, so the context goes before the Devstack whose
    // database it uses. Keep devstack declared ahead of it.
    Devstack devstack;
    User alice;
    User bob;
    std::unique_ptr<DevContext> context;
};

TEST_F(RowSecurity, RequestsRunAsARoleThatNeitherOwnsTablesNorBypassesPolicies)
{
    // concat_ws prints booleans as t or f and skips nulls. If auth.uid() were null, the id and its
    // comma would be missing and the comparison below would fail.
    const auto who = run(callerFor(alice),
                         QStringLiteral("SELECT concat_ws(',', current_user, r.rolsuper, r.rolbypassrls, auth.uid()) "
                                        "FROM pg_roles r WHERE r.rolname = current_user"));
    ASSERT_TRUE(who.ok) << who.error.toStdString();
    EXPECT_EQ(who.values, QStringList{QStringLiteral("authenticated,f,f,") + alice.id});

    const auto roles = devstack.sql(QStringLiteral("SELECT rolname, rolsuper, rolbypassrls FROM pg_roles WHERE rolname "
                                                   "IN ('anon', 'authenticated', 'service_role') "
                                                   "ORDER BY rolname"));
    ASSERT_EQ(roles.size(), 3);
    for (const auto &role : roles) {
        const QJsonObject r = role.toObject();
        EXPECT_FALSE(r.value(QStringLiteral("rolsuper")).toBool());
        // The expected value is itself a comparison: true for service_role and false for the other
        // two.
        EXPECT_EQ(r.value(QStringLiteral("rolbypassrls")).toBool(),
                  r.value(QStringLiteral("rolname")) == QLatin1String("service_role"));
    }
    // Every public table, also those the services add, has policies switched on
    // and an owner the request roles are not.
    const auto exposed = devstack.sql(QStringLiteral(
        "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = 'public' AND c.relkind = 'r' "
        "AND (NOT c.relrowsecurity OR pg_get_userbyid(c.relowner) IN ('anon', 'authenticated', 'service_role'))"));
    // The query selects offenders, so an empty result is the pass and a failure prints the table
    // names. Ownership counts because PostgreSQL does not apply policies to a table's owner unless
    // they are forced.
    EXPECT_TRUE(exposed.isEmpty()) << QJsonDocument(exposed).toJson().toStdString();
}

TEST_F(RowSecurity, EachRoleSeesOnlyWhatItMay)
{
    // Left at its defaults, this caller has no user id and no claims.
    Caller anon;
    Caller service;
    service.role = Caller::Role::serviceRole;
    for (const QString &table : publicTables) {
        const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(table);
        EXPECT_EQ(run(callerFor(alice), count).values, QStringList{QStringLiteral("1")}) << table.toStdString();
        // The expected text is "0", not an empty list: the role may run the query but sees no
        // rows. A refused SELECT would leave values empty and fail here.
        EXPECT_EQ(run(anon, count).values, QStringList{QStringLiteral("0")}) << table.toStdString();
        EXPECT_EQ(run(service, count).values, QStringList{QStringLiteral("2")}) << table.toStdString();
    }
}

TEST_F(RowSecurity, AnotherUsersRowsCannotBeChangedOrDeleted)
{
    for (const QString &table : publicTables) {
        const QString id = idOf(table, bob);
        // Policies filter rows out of an UPDATE or DELETE instead of raising an error, so the
        // check looks at the returned ids. Setting created_at to itself works for any table with
        // that column and changes no data.
        const auto touched = run(
            callerFor(alice),
            QStringLiteral("UPDATE %1 SET created_at = created_at WHERE id = ?::uuid RETURNING id").arg(table), {id});
        EXPECT_TRUE(touched.values.isEmpty()) << table.toStdString();
        const auto deleted =
            run(callerFor(alice), QStringLiteral("DELETE FROM %1 WHERE id = ?::uuid RETURNING id").arg(table), {id});
        EXPECT_TRUE(deleted.values.isEmpty()) << table.toStdString();
    }
    // Counted outside the policies: one item for each user means that neither row went away.
    EXPECT_EQ(devstack.sql(QStringLiteral("SELECT count(*) AS n FROM items"))
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("n"))
                  .toInt(),
              2);
}

// Unlike a filtered UPDATE, a new row that breaks a policy's check raises an error. Bob's ids come
// from idOf(), since Alice could not read them herself.
TEST_F(RowSecurity, WritesUnderAnotherUsersRowsAreRefused)
{
    const QString bobsDay = idOf(QStringLiteral("calendar_days"), bob);
    const QString bobsSession = idOf(QStringLiteral("work_sessions"), bob);
    const QString bobsItem = idOf(QStringLiteral("items"), bob);
    const QString alicesSession = idOf(QStringLiteral("work_sessions"), alice);
    // Each statement runs as Alice and is wrong in one respect only. The UPDATE on notes needs no
    // WHERE, because she reaches just her own note. The second profile carries her own id, and the
    // refusal must still come from a policy and not from a unique key.
    const struct
    {
        const char *what;
        QString statement;
        QVariantList bindings;
    } cases[] = {
        {"a row for another user",
         QStringLiteral("INSERT INTO items (user_id, type, name) VALUES (?::uuid, 'task', 'x')"),
         {bob.id}},
        {"moving an own row to another user", QStringLiteral("UPDATE notes SET user_id = ?::uuid"), {bob.id}},
        {"an item on another user's day",
         QStringLiteral(
             "INSERT INTO items (user_id, type, name, calendar_day_id) VALUES (?::uuid, 'task', 'x', ?::uuid)"),
         {alice.id, bobsDay}},
        {"a distraction in another user's session",
         QStringLiteral("INSERT INTO work_session_distractions (work_session_id, description, timestamp_seconds) "
                        "VALUES (?::uuid, 'x', 1)"),
         {bobsSession}},
        {"another user's item in an own session",
         QStringLiteral("INSERT INTO work_session_tasks (work_session_id, item_id, duration_seconds, completed_at) "
                        "VALUES (?::uuid, ?::uuid, 1, now())"),
         {alicesSession, bobsItem}},
        {"a second profile", QStringLiteral("INSERT INTO profiles (user_id) VALUES (?::uuid)"), {alice.id}},
    };
    for (const auto &c : cases) {
        const auto outcome = run(callerFor(alice), c.statement, c.bindings);
        EXPECT_FALSE(outcome.ok) << c.what;
        // The text is checked as well, so that a failure for another reason, such as a missing
        // column or a duplicate key, does not pass as a refusal by policy.
        EXPECT_TRUE(outcome.error.contains(QLatin1String("row-level security")))
            << c.what << ": " << outcome.error.toStdString();
    }
}

TEST_F(RowSecurity, OwnRowsCanBeWrittenAndSessionsTakeTheirChildrenAlong)
{
    const Caller caller = callerFor(alice);
    // The UPDATE has no WHERE, so a single returned name also shows that Bob's profile was not
    // touched.
    EXPECT_EQ(run(caller, QStringLiteral("UPDATE profiles SET display_name = 'Alice' RETURNING display_name")).values,
              QStringList{QStringLiteral("Alice")});
    // One calendar day per user and date.
    const auto duplicateDay = run(
        caller, QStringLiteral("INSERT INTO calendar_days (user_id, date) VALUES (?::uuid, '2025-03-14')"), {alice.id});
    // The date is the one seed() already used for Alice, so the key on user and date refuses it
    // although the policy lets her write her own days.
    EXPECT_FALSE(duplicateDay.ok);
    EXPECT_TRUE(duplicateDay.error.contains(QLatin1String("duplicate key"))) << duplicateDay.error.toStdString();

    // Without a WHERE this still deletes only Alice's session, and the database removes its
    // children. The three child tables held 2 + 2 + 2 = 6 rows before.
    ASSERT_TRUE(run(caller, QStringLiteral("DELETE FROM work_sessions")).ok);
    const auto left = devstack.sql(QStringLiteral(
        "SELECT (SELECT count(*) FROM work_session_tasks) + (SELECT count(*) FROM work_session_distractions) "
        "+ (SELECT count(*) FROM work_session_notifications) AS n"));
    EXPECT_EQ(left.at(0).toObject().value(QStringLiteral("n")).toInt(), 3); // Bob's three children remain
}

} // namespace
