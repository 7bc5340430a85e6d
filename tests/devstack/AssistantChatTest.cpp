/*
 * Sends chat messages to the assistant endpoints of a Devstack and checks both the replies and the
 * rows they leave in the database. A trigger phrase opens a conversation and may bring back a
 * PREVIEW or REVIEW block; "confirm" in the same conversation then writes what was previewed. The
 * pending preview is tied to one conversation and one user. It ends with a completed confirmation,
 * a newer preview or a plain reply, but survives an error reply and a confirmation that failed.
 * Rows are mostly counted by direct SQL, which does not depend on what a user may see.
 */
#include "AssistantSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

class AssistantChatTest : public ::testing::Test
{
protected:
    Devstack devstack;
    Devstack::User anna = devstack.createUser(QStringLiteral("anna@example.com"));
    AssistantTestClient assistant{devstack, devstack.accessTokenFor(anna)};

    // The table name is put into the text because a placeholder can stand for a value but not for
    // a table; the user id is bound. The callers pass fixed table names.
    int count(const QString &table, const Devstack::User &user) const
    {
        const QJsonArray rows = devstack.sql(
            QStringLiteral("SELECT count(*) AS n FROM public.%1 WHERE user_id = CAST(? AS uuid)").arg(table),
            {user.id});
        return rows.at(0)[QLatin1String("n")].toInt();
    }
};

// The local calendar date, in the form that both the SQL date casts and the JSON replies use.
// today(1) is tomorrow.
QString today(int plusDays = 0)
{
    return QDate::currentDate().addDays(plusDays).toString(QStringLiteral("yyyy-MM-dd"));
}

TEST_F(AssistantChatTest, RefusesRequestsWithoutAValidUserToken)
{
    struct Case
    {
        const char *name;
        QByteArray authorization;
    };
    const Case cases[] = {
        {"no header", {}},
        {"not a bearer", "Basic " + devstack.accessTokenFor(anna).toUtf8()},
        {"garbage token", "Bearer not.a.token"},
        {"expired token", "Bearer " + devstack.accessTokenFor(anna, -60).toUtf8()},
        {"anon key", "Bearer " + devstack.anonKey().toUtf8()},
        {"service key", "Bearer " + devstack.serviceKey().toUtf8()},
    };
    // Carries the fields of all three endpoints at once, so a 401 cannot be mistaken for a
    // complaint about the body.
    const QByteArray body = R"({"message":"hello","forceRefresh":false,"insightId":"x"})";
    for (const char *path : {"/api/chat", "/api/insights/dynamic", "/api/insights/remove"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(path) + ": " + c.name);
            QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
            // For the first case the header is left out altogether, which is not the same as
            // sending it empty.
            if (!c.authorization.isEmpty())
                headers.append({"Authorization", c.authorization});
            const Devstack::Reply reply = devstack.request("POST", QLatin1String(path), body, headers);
            EXPECT_EQ(reply.status, 401);
            EXPECT_FALSE(reply.json[QLatin1String("error")].toString().isEmpty()) << reply.body.toStdString();
        }
    }
}

TEST_F(AssistantChatTest, RefusesBodiesTheClientsNeverSend)
{
    struct Case
    {
        const char *path;
        QByteArray body;
    };
    // The chat cases go from text that is not JSON, through a wrong outer type and a missing
    // message, to single fields of the wrong type. The other endpoints get a shorter list of the
    // same kinds.
    const Case cases[] = {
        {"/api/chat", "not json"},
        {"/api/chat", "[\"hello\"]"},
        {"/api/chat", "{}"},
        {"/api/chat", R"({"message": 42})"},
        {"/api/chat", R"({"message": "hello", "conversationId": 7})"},
        {"/api/chat", R"({"message": "hello", "flowContext": "idle"})"},
        {"/api/insights/dynamic", "{"},
        {"/api/insights/remove", "null"},
        {"/api/insights/remove", "{}"},
        {"/api/insights/remove", R"({"insightId": 3})"},
    };
    // A valid token, so the requests get past the sign-in check and it is the body that is judged.
    const QByteArray authorization = "Bearer " + devstack.accessTokenFor(anna).toUtf8();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body.toStdString());
        const Devstack::Reply reply =
            devstack.request("POST", QLatin1String(c.path), c.body,
                             {{"Content-Type", "application/json"}, {"Authorization", authorization}});
        EXPECT_EQ(reply.status, 400);
        EXPECT_FALSE(reply.json[QLatin1String("error")].toString().isEmpty()) << reply.body.toStdString();
    }
}

// Each trigger of the documented table gives its reply kind, and every block decodes.
TEST_F(AssistantChatTest, EveryReplyVariantHasItsBlock)
{
    // The four kinds exclude each other: preview and review are known by their block, done by a
    // leading check mark, and plain by having none of these.
    enum class Kind { preview, review, plain, done };
    struct Case
    {
        const char *message;
        Kind kind;
        const char *previewType = nullptr;
        int itemCount = 0; // entries of "items" (0: an "item" object instead)
        bool projectName = false; // the preview names its project
    };
    // The phrases vary in case, wording and number on purpose: "Add task" gives one entry and
    // "Plan my tasks for today" gives three. The last two pin down the check mark rule: it counts
    // at the start of the reply, even after a tab, but not at the end.
    const Case cases[] = {
        {"I want to create the following task(s): buy milk", Kind::preview, "items", 1},
        {"Add task", Kind::preview, "items", 1},
        {"Plan my tasks for today", Kind::preview, "items", 3},
        {"I want to create a project: run a marathon", Kind::preview, "project", 3, true},
        {"Show me the next milestone", Kind::preview, "project", 2, false},
        {"Track a new HABIT", Kind::preview, "habit"},
        {"Take a note", Kind::preview, "note"},
        {"Help me review my day", Kind::review},
        {"hello there", Kind::plain},
        {"What is the weather like?", Kind::plain},
        {"confirm", Kind::plain},
        {"skip", Kind::done},
        {"I'm good.", Kind::done},
        {"say: \t\u2713 anything at all", Kind::done},
        {"say: Done \u2713", Kind::plain},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        QString text;
        // Every case opens its own conversation, so no preview from an earlier case is pending.
        // That is why a bare "confirm" is expected to get a plain reply here.
        assistant.start(QString::fromUtf8(c.message), &text);
        const auto preview = replyBlock(text, QStringLiteral("PREVIEW"));
        const auto review = replyBlock(text, QStringLiteral("REVIEW"));
        // All three signs are checked for every case, so a reply with the wrong block, or with a
        // block too many, fails as well.
        EXPECT_EQ(preview.has_value(), c.kind == Kind::preview) << text.toStdString();
        EXPECT_EQ(review.has_value(), c.kind == Kind::review) << text.toStdString();
        EXPECT_EQ(text.trimmed().startsWith(QStringLiteral("✓")), c.kind == Kind::done) << text.toStdString();
        if (preview) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Here's what I came up with:")));
            EXPECT_EQ((*preview)[QLatin1String("type")].toString(), QLatin1String(c.previewType));
            // Task and project previews carry a list; habit and note previews carry a single
            // object, which the other branch checks.
            if (c.itemCount > 0) {
                const QJsonArray items = (*preview)[QLatin1String("items")].toArray();
                EXPECT_EQ(items.size(), c.itemCount);
                for (const QJsonValue &item : items) {
                    EXPECT_TRUE(item[QLatin1String("name")].isString());
                    // A missing or malformed date parses to an invalid QDate, so this one check
                    // covers both.
                    EXPECT_EQ(QDate::fromString(item[QLatin1String("date")].toString(), Qt::ISODate).isValid(), true);
                }
            } else {
                EXPECT_TRUE((*preview)[QLatin1String("item")][QLatin1String("name")].isString());
            }
            // Wrapped so that the text is compared; two plain char pointers would be compared by
            // address.
            if (QLatin1String(c.previewType) == QLatin1String("project")) {
                EXPECT_EQ(preview->contains(QLatin1String("project_name")), c.projectName);
                EXPECT_TRUE((*preview)[QLatin1String("milestone_name")].isString());
            }
        }
        if (review) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Here's your day:")));
            EXPECT_TRUE((*review)[QLatin1String("encouragement")].isString());
            EXPECT_TRUE((*review)[QLatin1String("completed_tasks")].isArray());
            EXPECT_TRUE((*review)[QLatin1String("remaining_tasks")].isArray());
            // JSON has a single number type, so isDouble also accepts whole counts.
            EXPECT_TRUE((*review)[QLatin1String("focus_hours")].isDouble());
            EXPECT_TRUE((*review)[QLatin1String("session_count")].isDouble());
            EXPECT_TRUE((*review)[QLatin1String("distraction_count")].isDouble());
            EXPECT_TRUE((*review)[QLatin1String("projects")].isArray());
        }
    }
}

TEST_F(AssistantChatTest, ErrorRepliesHaveTheShapesTheChatClientReports)
{
    const Devstack::Reply apiError = assistant.chat(QStringLiteral("please raise an error"));
    // This failure arrives with a success status, so a client has to look for the error field; the
    // missing response field is what sets it apart from a normal reply. The second failure below
    // shows itself by its status.
    EXPECT_EQ(apiError.status, 200);
    EXPECT_FALSE(apiError.json[QLatin1String("error")].toString().isEmpty());
    EXPECT_FALSE(apiError.json.toObject().contains(QLatin1String("response")));

    const Devstack::Reply serverError = assistant.chat(QStringLiteral("server error"));
    EXPECT_EQ(serverError.status, 500);
    EXPECT_FALSE(serverError.json[QLatin1String("error")].toString().isEmpty());
}

// The confirmations write the previewed rows for the signed-in user.
TEST_F(AssistantChatTest, ConfirmationWritesThePreviewedRows)
{
    struct Case
    {
        const char *message;
        int confirmations; // a project shows its second milestone before it is created
        const char *reply;
        const char *table;
        int rows;
    };
    const Case cases[] = {
        {"add a task", 1, "✓ Created 1 task(s).", "items", 1},
        {"add these tasks", 1, "✓ Created 3 task(s).", "items", 3},
        {"new habit", 1, "✓ Created habit: Gym (3x per week).", "habit_definitions", 1},
        {"new note", 1, "✓ Note saved: Ideas for the team offsite", "notes", 1},
        {"new project", 2, "✓ Created project 'Marathon Training' with 2 milestones and 5 tasks.", "projects", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Taken anew for each case because two of them write to the same table: the first brings
        // the items from 0 to 1, the second starts at 1 and ends at 4.
        const int before = count(QLatin1String(c.table), anna);
        const QString conversation = assistant.start(QLatin1String(c.message));
        QString reply;
        // For a project the first round brings the second milestone's preview and must write
        // nothing; the second round creates it. The other cases run this loop once.
        for (int i = 0; i < c.confirmations; ++i) {
            EXPECT_EQ(count(QLatin1String(c.table), anna), before) << "written before the last confirmation";
            reply = assistant.say(QStringLiteral("confirm"), conversation);
        }
        EXPECT_EQ(reply, QString::fromUtf8(c.reply));
        EXPECT_EQ(count(QLatin1String(c.table), anna), before + c.rows);
        // A confirmed preview is done: confirming again writes nothing more.
        EXPECT_FALSE(assistant.say(QStringLiteral("confirm"), conversation).startsWith(QStringLiteral("✓")));
        // The same total as before the extra confirmation, so nothing was written twice.
        EXPECT_EQ(count(QLatin1String(c.table), anna), before + c.rows);
    }
}

TEST_F(AssistantChatTest, ConfirmedTasksHangOffTheUsersCalendarDays)
{
    // An existing day is reused; a missing one is created.
    const QString existingDay = devstack
                                    .sql(QStringLiteral("INSERT INTO public.calendar_days (user_id, date) VALUES "
                                                        "(CAST(? AS uuid), CAST(? AS date)) RETURNING id"),
                                         {anna.id, today()})
                                    .at(0)[QLatin1String("id")]
                                    .toString();

    // The inner call runs first and returns the conversation, in which the outer one then
    // confirms.
    assistant.say(QStringLiteral("confirm"), assistant.start(QStringLiteral("plan my tasks")));

    // The join drops any task without a calendar day, so finding all three also proves that each
    // has one. Sorting by name fixes the order, which the checks by index below rely on.
    const QJsonArray rows = devstack.sql(
        QStringLiteral(
            "SELECT i.name, i.priority, i.expected_time, i.complete, i.type, i.calendar_day_id, d.date::text AS date"
            " FROM public.items i JOIN public.calendar_days d ON d.id = i.calendar_day_id"
            " WHERE i.user_id = CAST(? AS uuid) ORDER BY i.name"),
        {anna.id});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][QLatin1String("name")].toString(), QStringLiteral("Book a dentist appointment"));
    EXPECT_EQ(rows[0][QLatin1String("date")].toString(), today(1));
    EXPECT_EQ(rows[0][QLatin1String("priority")].toInt(), 3);
    EXPECT_EQ(rows[1][QLatin1String("name")].toString(), QStringLiteral("Go for a run"));
    // Compares the id and not the date: a second row for the same day would show the same date and
    // go unnoticed.
    EXPECT_EQ(rows[1][QLatin1String("calendar_day_id")].toString(), existingDay);
    EXPECT_EQ(rows[1][QLatin1String("expected_time")].toInt(), 45);
    EXPECT_EQ(rows[2][QLatin1String("calendar_day_id")].toString(), existingDay);
    EXPECT_EQ(rows[2][QLatin1String("priority")].toInt(), 8);
    for (const QJsonValue &row : rows) {
        EXPECT_EQ(row[QLatin1String("type")].toString(), QStringLiteral("task"));
        EXPECT_FALSE(row[QLatin1String("complete")].toBool());
    }
    // One day was inserted by the test and reused for today's two tasks; the other was created for
    // the appointment tomorrow.
    EXPECT_EQ(
        devstack.sql(QStringLiteral("SELECT id FROM public.calendar_days WHERE user_id = CAST(? AS uuid)"), {anna.id})
            .size(),
        2);
}

TEST_F(AssistantChatTest, ConfirmedProjectOwnsAllMilestoneTasks)
{
    const QString conversation = assistant.start(QStringLiteral("I want to create a project: marathon"));
    // The first confirmation does not create the project yet. It answers with the preview of the
    // second milestone, which is read here.
    const auto milestone =
        replyBlock(assistant.say(QStringLiteral("confirm"), conversation), QStringLiteral("PREVIEW"));
    // Must stop the test on failure, because the next line reads the value inside the optional.
    ASSERT_TRUE(milestone);
    EXPECT_EQ((*milestone)[QLatin1String("milestone_name")].toString(), QStringLiteral("Milestone 2: Go the Distance"));
    assistant.say(QStringLiteral("confirm"), conversation);

    const QJsonArray projects = devstack.sql(
        QStringLiteral("SELECT id, name, status FROM public.projects WHERE user_id = CAST(? AS uuid)"), {anna.id});
    ASSERT_EQ(projects.size(), 1);
    EXPECT_EQ(projects[0][QLatin1String("name")].toString(), QStringLiteral("Marathon Training"));
    EXPECT_EQ(projects[0][QLatin1String("status")].toString(), QStringLiteral("active"));
    const QJsonArray items =
        devstack.sql(QStringLiteral("SELECT project_id FROM public.items WHERE user_id = CAST(? AS uuid)"), {anna.id});
    // The tasks of both milestones count, not just those of the preview confirmed last: three from
    // the first and two from the second.
    ASSERT_EQ(items.size(), 5);
    for (const QJsonValue &item : items)
        EXPECT_EQ(item[QLatin1String("project_id")].toString(), projects[0][QLatin1String("id")].toString());
}

TEST_F(AssistantChatTest, AFailedConfirmationWritesNothingAndCanBeRepeated)
{
    const QString conversation = assistant.start(QStringLiteral("new project"));
    // Moves on to the second milestone, so that the next confirmation is the one that writes.
    assistant.say(QStringLiteral("confirm"), conversation);
    // The project row goes in first; its tasks then fail.
    devstack.sql(QStringLiteral("CREATE FUNCTION public.refuse_items() RETURNS trigger LANGUAGE plpgsql AS $$"
                                " BEGIN RAISE EXCEPTION 'items are read-only'; END $$;"
                                "CREATE TRIGGER refuse_items BEFORE INSERT ON public.items FOR EACH ROW EXECUTE "
                                "FUNCTION public.refuse_items();"));

    // Uses chat() because the status and the error field are needed here, not just the reply text.
    const Devstack::Reply failed = assistant.chat(QStringLiteral("confirm"), conversation);
    EXPECT_EQ(failed.status, 500);
    EXPECT_FALSE(failed.json[QLatin1String("error")].toString().isEmpty());
    // The project was inserted before its tasks failed, so a count of 0 shows that the earlier
    // insert was undone with them. The calendar days are held to the same rule.
    EXPECT_EQ(count(QStringLiteral("projects"), anna), 0);
    EXPECT_EQ(count(QStringLiteral("calendar_days"), anna), 0);

    devstack.sql(QStringLiteral("DROP TRIGGER refuse_items ON public.items"));
    // Sent in the same conversation without a new preview: the failed attempt must have left the
    // old one pending.
    EXPECT_TRUE(assistant.say(QStringLiteral("confirm"), conversation).startsWith(QStringLiteral("✓")));
    EXPECT_EQ(count(QStringLiteral("projects"), anna), 1);
    EXPECT_EQ(count(QStringLiteral("items"), anna), 5);
}

// The rows are the user's own: the backend serves them to that user and to nobody else.
TEST_F(AssistantChatTest, ConfirmedRowsAreVisibleToTheirUserOnly)
{
    const Devstack::User ben = devstack.createUser(QStringLiteral("ben@example.com"));
    assistant.say(QStringLiteral("confirm"), assistant.start(QStringLiteral("add a task")));

    // Asks through the REST interface with each user's own token. The direct SQL used elsewhere
    // would find the rows whoever owned them and could not show who may read them.
    auto items = [&](const Devstack::User &user) {
        return devstack.request("GET", QStringLiteral("/rest/v1/items?select=name,calendar_days(date)"), {},
                                devstack.userHeaders(devstack.accessTokenFor(user)));
    };
    const Devstack::Reply own = items(anna);
    ASSERT_EQ(own.status, 200) << own.body.toStdString();
    ASSERT_EQ(own.json.toArray().size(), 1);
    EXPECT_EQ(own.json[0][QLatin1String("name")].toString(), QStringLiteral("Buy groceries"));
    EXPECT_EQ(own.json[0][QLatin1String("calendar_days")][QLatin1String("date")].toString(), today());
    const Devstack::Reply other = items(ben);
    ASSERT_EQ(other.status, 200) << other.body.toStdString();
    // The other user gets a normal answer with an empty list, not an error.
    EXPECT_TRUE(other.json.toArray().isEmpty());
}

TEST_F(AssistantChatTest, ConversationsBelongToTheirUser)
{
    const Devstack::User ben = devstack.createUser(QStringLiteral("ben@example.com"));
    const AssistantTestClient benAssistant(devstack, devstack.accessTokenFor(ben));
    const QString conversation = assistant.start(QStringLiteral("new habit"));

    // Another user's valid token together with the first user's conversation: knowing the
    // conversation must not be enough to confirm its preview.
    EXPECT_FALSE(benAssistant.say(QStringLiteral("confirm"), conversation).startsWith(QStringLiteral("✓")));
    EXPECT_EQ(count(QStringLiteral("habit_definitions"), ben), 0);
    // Checked for both users, since the row could have gone to the one who asked or to the one who
    // owns the preview.
    EXPECT_EQ(count(QStringLiteral("habit_definitions"), anna), 0);
    // Anna's preview is still hers to confirm.
    EXPECT_TRUE(assistant.say(QStringLiteral("confirm"), conversation).startsWith(QStringLiteral("✓")));
    EXPECT_EQ(count(QStringLiteral("habit_definitions"), anna), 1);
}

TEST_F(AssistantChatTest, OnlyTheLastReplyCanBeConfirmed)
{
    // A newer preview replaces the older one.
    QString conversation = assistant.start(QStringLiteral("new habit"));
    assistant.say(QStringLiteral("new note"), conversation);
    // The reply names the note, so it was the newer preview that was confirmed; the habit count
    // below shows that the older one was dropped and not written along with it.
    EXPECT_EQ(assistant.say(QStringLiteral("confirm"), conversation),
              QStringLiteral("✓ Note saved: Ideas for the team offsite"));
    EXPECT_EQ(count(QStringLiteral("habit_definitions"), anna), 0);

    // A plain reply ends the preview.
    conversation = assistant.start(QStringLiteral("new habit"));
    assistant.say(QStringLiteral("hello"), conversation);
    EXPECT_FALSE(assistant.say(QStringLiteral("confirm"), conversation).startsWith(QStringLiteral("✓")));
    // Still 0 over the whole test so far. The habit that does get confirmed comes in the last
    // part, so that part has to stay behind the two checks for 0.
    EXPECT_EQ(count(QStringLiteral("habit_definitions"), anna), 0);

    // An error reply is not part of the conversation and leaves the preview pending.
    conversation = assistant.start(QStringLiteral("new habit"));
    // This message gets the error reply that arrives with status 200. Unlike the plain "hello"
    // above, it must not end the preview.
    EXPECT_EQ(assistant.chat(QStringLiteral("error"), conversation).status, 200);
    EXPECT_TRUE(assistant.say(QStringLiteral("confirm"), conversation).startsWith(QStringLiteral("✓")));
}

TEST_F(AssistantChatTest, DayReviewEndsWithItsCompletion)
{
    const QString conversation = assistant.start(QStringLiteral("Help me review my day"));
    // The same word gets two answers. The first closes the open review; once that is closed, the
    // second falls back to the general reply for being done.
    EXPECT_EQ(assistant.say(QStringLiteral("done"), conversation),
              QStringLiteral("✓ Day review complete. Great work today!"));
    EXPECT_EQ(assistant.say(QStringLiteral("done"), conversation), QStringLiteral("✓ Got it, moving on."));
}

} // namespace
