/*
 * Drives the work-session calls of the service against the devstack and checks three things
 * together: the values returned, the exact REST requests sent and the tables announced. Rows a
 * test needs beforehand go in by SQL through the fixture's helpers, mostly followed by startLog(),
 * so that the request log and the broadcasts hold just what the calls under test caused. The range
 * tests share one rule: the start is included, the end is not, and the latest session comes first.
 * The daylight-saving suite also sets the process time zone before its first test.
 */
#include "TableOpsFixture.h"

#include "model/IsoDateTime.h"

#include <QUrlQuery>

#include <ctime>

using namespace wenu;

namespace {

// The parts stand in the order in which the service sends them, since logged queries are compared
// as text. For id s and user u the default prefix gives select=*&id=eq.s&user_id=eq.u.
QString ownQuery(const QString &id, const QString &userId, const QString &prefix = QStringLiteral("select=*&"))
{
    return prefix + QStringLiteral("id=eq.%1&user_id=eq.%2").arg(id, userId);
}

// The read that goes ahead of each write to a child table: it asks for the id alone, filtered by
// session and by user. The empty body is a null JSON value, which is also what restRequests()
// gives for a request without a JSON object.
LoggedRequest sessionCheck(const QString &sessionId, const QString &userId)
{
    return {"GET", "/rest/v1/work_sessions", ownQuery(sessionId, userId, QStringLiteral("select=id&")), {}};
}

} // namespace

TEST_F(TableOps, SessionWritesSendTheirExactRequestsAndAnnounceOnlySessions)
{
    // One text serves for both start_time and completed_at in the expected requests, because the
    // clock is not moved during this test.
    const QString now = isoDateTimeText(clock.now());
    const WorkSession created = expectOk(awaitTask(service->createWorkSession(std::nullopt)));
    EXPECT_EQ(created.name, std::nullopt);
    EXPECT_EQ(isoDateTimeText(created.startTime), now);
    const QString item = taskRow(ada, QStringLiteral("Write"));
    const WorkSessionTask task = expectOk(awaitTask(service->createWorkSessionTask(created.id, item, 90)));
    // The insert reads its row back with select=*, without the embedded items(name), so the task
    // comes back without a name although its item has one. The history read below does embed it.
    EXPECT_EQ(task.itemName, std::nullopt);
    EXPECT_EQ(task.durationSeconds, 90);
    const WorkSessionDistraction distraction = expectOk(
        awaitTask(service->createWorkSessionDistraction(created.id, QStringLiteral("Idle"), 30, std::nullopt)));
    // The call gets only the distraction's id. It therefore takes three requests: read the row to
    // learn its session, check that session's owner, then patch with both ids in the filter.
    const WorkSessionDistraction closed = expectOk(awaitTask(service->updateDistractionDuration(distraction.id, 12)));
    EXPECT_EQ(closed.durationSeconds, 12);
    const WorkSessionNotification milestone =
        expectOk(awaitTask(service->createWorkSessionNotification(created.id, QStringLiteral("One minute in"), 60)));
    EXPECT_EQ(milestone.timestampSeconds, 60);
    // An argument of nullopt is left out of the PATCH body instead of being sent as null. The
    // rename carries only the name, and the later update carries only end time and duration, which
    // is why the name is still Focus afterwards.
    const WorkSession renamed = expectOk(
        awaitTask(service->updateWorkSession(created.id, QStringLiteral("Focus"), std::nullopt, std::nullopt)));
    EXPECT_EQ(renamed.endTime, std::nullopt);
    const QDateTime end = clock.now().addSecs(600);
    const WorkSession ended = expectOk(awaitTask(service->updateWorkSession(created.id, std::nullopt, end, 600)));
    EXPECT_EQ(ended.name, "Focus");
    EXPECT_EQ(ended.endTime, end);
    expectOk(awaitTask(service->deleteWorkSession(created.id)));

    const QString s = created.id;
    // The whole log is compared at once, so an extra, missing or reordered request fails. The item
    // row made by taskRow() went in by SQL and has no entry here.
    EXPECT_EQ(
        restRequests(),
        (QList<LoggedRequest>{
            insertOf("work_sessions", "select=*", QJsonObject{{"user_id", adaId}, {"start_time", now}}, s),
            sessionCheck(s, adaId),
            insertOf(
                "work_session_tasks", "select=*",
                QJsonObject{{"work_session_id", s}, {"item_id", item}, {"duration_seconds", 90}, {"completed_at", now}},
                task.id),
            sessionCheck(s, adaId),
            insertOf("work_session_distractions", "select=*",
                     QJsonObject{{"work_session_id", s}, {"description", "Idle"}, {"timestamp_seconds", 30}},
                     distraction.id),
            {"GET", "/rest/v1/work_session_distractions", "select=*&id=eq." + distraction.id, {}},
            sessionCheck(s, adaId),
            {"PATCH", "/rest/v1/work_session_distractions",
             QStringLiteral("select=*&id=eq.%1&work_session_id=eq.%2").arg(distraction.id, s),
             QJsonObject{{"duration_seconds", 12}}},
            sessionCheck(s, adaId),
            insertOf("work_session_notifications", "select=*",
                     QJsonObject{{"work_session_id", s}, {"message", "One minute in"}, {"timestamp_seconds", 60}},
                     milestone.id),
            {"PATCH", "/rest/v1/work_sessions", ownQuery(s, adaId), QJsonObject{{"name", "Focus"}}},
            {"PATCH", "/rest/v1/work_sessions", ownQuery(s, adaId),
             QJsonObject{{"end_time", isoDateTimeText(end)}, {"duration_seconds", 600}}},
            {"DELETE", "/rest/v1/work_sessions", ownQuery(s, adaId), {}},
        }));
    // One announcement each for the create, the two session updates and the delete. The task,
    // distraction and notification writes add none.
    EXPECT_EQ(broadcasts, (QStringList{"work_sessions", "work_sessions", "work_sessions", "work_sessions"}));
}

// The session's owner is checked before a child row is written: nothing is left
// behind under another user's session.
TEST_F(TableOps, ChildRowsAreWrittenOnlyUnderTheUsersOwnSession)
{
    const QString bobs = sessionRow(bob, QStringLiteral("2026-03-01T09:00:00Z"));
    const QString bobsItem = taskRow(bob, QStringLiteral("B"));
    // The row is inserted without duration_seconds, so the column stays NULL and the check at the
    // end can tell whether the 99 reached it.
    const QString bobsDistraction = insertRow(
        QStringLiteral("INSERT INTO public.work_session_distractions (work_session_id, description, timestamp_seconds) "
                       "VALUES (?::uuid, 'Bob idle', 5)"),
        {bobs});
    startLog();

    // A braced list evaluates its elements from left to right, so the requests below appear in the
    // order of these calls.
    const QList<ServiceError> errors{
        expectError(awaitTask(service->createWorkSessionTask(bobs, bobsItem, 10))),
        expectError(awaitTask(service->createWorkSessionDistraction(bobs, QStringLiteral("x"), 1, 2))),
        expectError(awaitTask(service->createWorkSessionNotification(bobs, QStringLiteral("x"), 1))),
        expectError(awaitTask(service->updateDistractionDuration(bobsDistraction, 99))),
        expectError(awaitTask(service->updateWorkSession(bobs, QStringLiteral("mine"), std::nullopt, std::nullopt))),
    };
    for (const ServiceError &error : errors) {
        ASSERT_NE(error.as<BackendError>(), nullptr);
        EXPECT_EQ(error.as<BackendError>()->httpStatus, 406);
    }
    // Unlike the updates above, a delete that matches no row counts as a success, and it still
    // announces the table.
    expectOk(awaitTask(service->deleteWorkSession(bobs))); // matches nothing of Ada's

    QStringList sent;
    for (const LoggedRequest &r : restRequests())
        sent << r.method + QLatin1Char(' ') + r.path;
    // The first three calls stop at the session check, so their POST is never sent. The duration
    // update stops one step earlier, at reading the distraction, and never gets to the session
    // check. The session update and the delete need no check of their own because the user id is
    // part of their filter.
    EXPECT_EQ(sent,
              (QStringList{"GET /rest/v1/work_sessions", "GET /rest/v1/work_sessions", "GET /rest/v1/work_sessions",
                           "GET /rest/v1/work_session_distractions", "PATCH /rest/v1/work_sessions",
                           "DELETE /rest/v1/work_sessions"}));
    EXPECT_EQ(count(QStringLiteral("public.work_session_tasks")), 0);
    EXPECT_EQ(count(QStringLiteral("public.work_session_notifications")), 0);
    EXPECT_EQ(count(QStringLiteral("public.work_session_distractions WHERE duration_seconds IS NULL")), 1);
    // Bob's session had no name to begin with, so one unnamed session means that "mine" was not
    // stored.
    EXPECT_EQ(count(QStringLiteral("public.work_sessions WHERE name IS NULL")), 1);
    EXPECT_EQ(broadcasts, QStringList{"work_sessions"}); // the delete only
}

TEST_F(TableOps, HistoryReadsSessionsThenEachDetailTableOnce)
{
    // With no sessions there are no ids to ask details for, so the read ends after its first
    // request.
    EXPECT_TRUE(expectOk(awaitTask(service->fetchWorkSessionHistory(10))).isEmpty());
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{
                  {"GET",
                   "/rest/v1/work_sessions",
                   QStringLiteral("select=*&user_id=eq.%1&order=start_time.desc.nullslast&limit=10").arg(adaId),
                   {}}}));

    // The sessions are inserted out of order, so the newest-first result must come from the query.
    // The limit of 2 used below cuts off the oldest, and Bob's, the latest of all four, would come
    // first if the user filter were lost.
    const QString older = sessionRow(ada, QStringLiteral("2026-03-01T09:00:00Z"));
    const QString newer = sessionRow(ada, QStringLiteral("2026-03-02T09:00:00Z"));
    const QString oldest = sessionRow(ada, QStringLiteral("2026-02-01T09:00:00Z"));
    const QString bobs = sessionRow(bob, QStringLiteral("2026-03-03T09:00:00Z"));
    const QString item = taskRow(ada, QStringLiteral("Draft"));
    // The older session gets its 09:20 task before its 09:10 one, so insertion order cannot pass
    // for the expected order by completion. The distractions at 50 and 20 below do the same for
    // offsets.
    for (const auto &[session, at] :
         {std::pair{older, "2026-03-01T09:20:00Z"}, std::pair{older, "2026-03-01T09:10:00Z"},
          std::pair{newer, "2026-03-02T09:05:00Z"}}) {
        insertRow(QStringLiteral("INSERT INTO public.work_session_tasks (work_session_id, item_id, duration_seconds, "
                                 "completed_at) VALUES (?::uuid, ?::uuid, 60, ?::timestamptz)"),
                  {session, item, QString::fromLatin1(at)});
    }
    for (const auto &[session, offset] : {std::pair{older, 50}, std::pair{older, 20}})
        insertRow(QStringLiteral("INSERT INTO public.work_session_distractions (work_session_id, description, "
                                 "timestamp_seconds) VALUES (?::uuid, 'Idle', ?)"),
                  {session, offset});
    insertRow(QStringLiteral("INSERT INTO public.work_session_notifications (work_session_id, message, "
                             "timestamp_seconds) VALUES (?::uuid, 'Bob''s', 60)"),
              {bobs});
    startLog();

    const QList<WorkSessionWithDetails> history = expectOk(awaitTask(service->fetchWorkSessionHistory(2)));
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].id, newer);
    EXPECT_EQ(history[0].tasksCompletedCount, 1);
    EXPECT_EQ(history[0].distractionsCount, 0);
    EXPECT_EQ(history[1].id, older);
    ASSERT_EQ(history[1].tasks.size(), 2);
    EXPECT_EQ(history[1].tasks[0].completedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 10), Qt::UTC));
    EXPECT_EQ(history[1].tasks[0].itemName, "Draft");
    ASSERT_EQ(history[1].distractions.size(), 2);
    EXPECT_EQ(history[1].distractions[0].timestampSeconds, 20);
    EXPECT_EQ(history[1].notificationsCount, 0);

    // The ids are quoted and stand in the order in which the sessions were read, newest first. All
    // three detail requests carry the same list.
    const QString ids = QStringLiteral("(\"%1\",\"%2\")").arg(newer, older);
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{
                  {"GET",
                   "/rest/v1/work_sessions",
                   QStringLiteral("select=*&user_id=eq.%1&order=start_time.desc.nullslast&limit=2").arg(adaId),
                   {}},
                  {"GET",
                   "/rest/v1/work_session_tasks",
                   "select=*,items(name)&work_session_id=in." + ids + "&order=completed_at.asc.nullslast",
                   {}},
                  {"GET",
                   "/rest/v1/work_session_distractions",
                   "select=*&work_session_id=in." + ids + "&order=timestamp_seconds.asc.nullslast",
                   {}},
                  {"GET",
                   "/rest/v1/work_session_notifications",
                   "select=*&work_session_id=in." + ids + "&order=timestamp_seconds.asc.nullslast",
                   {}},
              }));
    // Without a limit all three of Ada's sessions come back, including the oldest one that the
    // limit of 2 had cut off, and still not Bob's.
    EXPECT_EQ(expectOk(awaitTask(service->fetchWorkSessionHistory(std::nullopt))).size(), 3);
    Q_UNUSED(oldest);
}

TEST_F(TableOps, SessionsStartedBetweenTwoInstantsComeWithTheirDetails)
{
    // The range includes its start and excludes its end. The outermost sessions that count start
    // at exactly 2026-03-01T23:00Z and at 22:59:59.999Z on 8 March; the ones at the end itself and
    // one second before the start must stay out.
    const QDateTime from(QDate(2026, 3, 1), QTime(23, 0), Qt::UTC);
    const QDateTime to(QDate(2026, 3, 8), QTime(23, 0), Qt::UTC);
    const QString first = sessionRow(ada, isoDateTimeText(from));
    const QString last = sessionRow(ada, isoDateTimeText(to.addMSecs(-1)));
    sessionRow(ada, isoDateTimeText(to)); // the next period's
    sessionRow(ada, isoDateTimeText(from.addSecs(-1))); // the period before's
    sessionRow(bob, isoDateTimeText(from.addSecs(3600))); // not Ada's
    insertRow(QStringLiteral("INSERT INTO public.work_session_distractions (work_session_id, description, "
                             "timestamp_seconds, duration_seconds) VALUES (?::uuid, 'Idle', 5, 90)"),
              {first});
    startLog();

    const QList<WorkSessionWithDetails> read = expectOk(awaitTask(service->fetchWorkSessionsStartedBetween(from, to)));
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].id, last);
    EXPECT_EQ(read[1].id, first);
    ASSERT_EQ(read[1].distractions.size(), 1);
    EXPECT_EQ(read[1].distractions[0].durationSeconds, 90);
    // One request for the sessions and one for each of the three detail tables, as two ids fit
    // easily into a single list.
    ASSERT_EQ(restRequests().size(), 4);
    // start_time appears twice, once for each bound; both filters must survive in the query for
    // the range to hold.
    EXPECT_EQ(restRequests().front(),
              (LoggedRequest{"GET",
                             "/rest/v1/work_sessions",
                             QStringLiteral("select=*&user_id=eq.%1&start_time=gte.%2&start_time=lt.%3"
                                            "&order=start_time.desc.nullslast")
                                 .arg(adaId, isoDateTimeText(from), isoDateTimeText(to)),
                             {}}));
    // This range begins a day after the last session, which starts at the instant to, so it is
    // empty.
    EXPECT_TRUE(expectOk(awaitTask(service->fetchWorkSessionsStartedBetween(to.addDays(1), to.addDays(2)))).isEmpty());
}

// A busy month: the details of 5,000 sessions go in pieces, each request's
// address short enough for a hosted proxy, and every session keeps all of its
// own rows in their order.
TEST_F(TableOps, ABusyRangeReadsEverySessionsDetailsInRequestsUnderEightKilobytes)
{
    const QDateTime from(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC);
    // The last session, n = 4999, starts 2,499,500 s after the first, a little under 29 days, so
    // all of them fall inside the 31 days of March.
    constexpr int sessionCount = 5000;
    const QString item = taskRow(ada, QStringLiteral("Draft"));
    // Session n starts n × 500 s into the month, with n % 4 tasks, n % 3
    // distractions and a milestone when n is even; Bob has one in the month too.
    devstack.sql(QStringLiteral("INSERT INTO public.work_sessions (user_id, name, start_time) "
                                "SELECT ?::uuid, 'n' || n, ?::timestamptz + n * interval '500 seconds' "
                                "FROM generate_series(0, ?) AS n"),
                 {ada.id, isoDateTimeText(from), sessionCount - 1});
    // This session has no name, so the name filter in perSession passes over it and it gets no
    // child rows.
    sessionRow(bob, isoDateTimeText(from.addDays(3)));
    // Adds child rows to each numbered session in one statement. The number is read back from the
    // name, so n7 gives 7, and count is an SQL expression over v.n that says how many rows to
    // make; when it comes to 0, generate_series(1, 0) yields none.
    const auto perSession = [this](const QString &table, const QString &columns, const QString &values,
                                   const QString &count) {
        // All four texts are filled in by one arg() call, so percent signs inside them are not
        // taken for placeholders. arg() leaves the doubled percent sign as it is, and LIKE matches
        // it like a single one.
        devstack.sql(QStringLiteral("INSERT INTO public.%1 (work_session_id, %2) SELECT s.id, %3 "
                                    "FROM public.work_sessions s, LATERAL (SELECT substr(s.name, 2)::int AS n) v, "
                                    "generate_series(1, %4) AS k WHERE s.name LIKE 'n%%'")
                         .arg(table, columns, values, count));
    };
    // Completion runs against insertion: k = 1 ends 4 minutes after the start and k = 3 ends 2
    // minutes after it. Rows returned as inserted would fail the order check below.
    perSession(QStringLiteral("work_session_tasks"), QStringLiteral("item_id, duration_seconds, completed_at"),
               QStringLiteral("'%1'::uuid, k, s.start_time + (5 - k) * interval '1 minute'").arg(item),
               QStringLiteral("v.n % 4"));
    // The offsets fall as well, 99 for the first row and 98 for the second.
    perSession(QStringLiteral("work_session_distractions"), QStringLiteral("description, timestamp_seconds"),
               QStringLiteral("'d' || k, 100 - k"), QStringLiteral("v.n % 3"));
    // An even n gives 1 - 0 = 1 row, an odd n gives 1 - 1 = 0.
    perSession(QStringLiteral("work_session_notifications"), QStringLiteral("message, timestamp_seconds"),
               QStringLiteral("'m', 60"), QStringLiteral("1 - v.n % 2"));
    startLog();

    const QList<WorkSessionWithDetails> read = expectOk(awaitTask(service->fetchWorkSessionsStartedBetween(from, to)));
    ASSERT_EQ(read.size(), sessionCount);
    for (int i = 0; i < sessionCount; ++i) {
        // read[0] is session n4999 and read[4999] is n0.
        const int n = sessionCount - 1 - i; // latest first
        const WorkSessionWithDetails &session = read[i];
        ASSERT_EQ(session.base.name, QStringLiteral("n%1").arg(n));
        ASSERT_EQ(session.tasksCompletedCount, n % 4) << n;
        ASSERT_EQ(session.distractionsCount, n % 3) << n;
        ASSERT_EQ(session.notificationsCount, 1 - n % 2) << n;
        // The details arrive from several requests, so each task must have been put back under the
        // session it names.
        for (const WorkSessionTask &task : session.tasks)
            ASSERT_EQ(task.workSessionId, session.id);
        // Earliest first: the tasks by completion, the distractions by offset.
        for (qsizetype k = 1; k < session.tasks.size(); ++k)
            ASSERT_LT(session.tasks[k - 1].completedAt, session.tasks[k].completedAt) << n;
        for (qsizetype k = 1; k < session.distractions.size(); ++k)
            ASSERT_LT(session.distractions[k - 1].timestampSeconds, session.distractions[k].timestampSeconds) << n;
    }
    // read[1] is n = 4998, and 4998 % 4 = 2, so it has tasks. value(0) would give an empty task
    // instead of reading past the end if it had none.
    EXPECT_EQ(read[1].tasks.value(0).itemName, QStringLiteral("Draft"));

    // Each request as the service encodes it, behind a hosted backend's address;
    // the tables one after the other.
    QStringList tables;
    for (const LoggedRequest &request : restRequests()) {
        // The log holds queries decoded, which is shorter than what was sent, so keys and values
        // are percent-encoded again before measuring.
        QByteArray url = "https://abcdefghijklmnopqrst.supabase.co" + request.path.toLatin1() + '?';
        for (const auto &[key, value] : QUrlQuery(request.query).queryItems(QUrl::FullyDecoded))
            url += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value) + '&';
        // Each pair was closed with an ampersand; the last one is not part of the address, hence
        // the 1 taken off.
        EXPECT_LT(url.size() - 1, 8 * 1024) << request.path.toStdString();
        // Successive requests to one table collapse into one entry. A table that was returned to
        // after another would be listed twice and fail the comparison.
        if (tables.isEmpty() || tables.last() != request.path)
            tables.append(request.path);
    }
    EXPECT_EQ(tables,
              (QStringList{"/rest/v1/work_sessions", "/rest/v1/work_session_tasks",
                           "/rest/v1/work_session_distractions", "/rest/v1/work_session_notifications"}));
    // More than four requests means that at least one table was read in several pieces.
    EXPECT_GT(restRequests().size(), 4);
}

// --- today's sessions across a daylight-saving change -------------------------

struct TodayCase
{
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    QDate day;
    QString start; // local midnight in UTC
    QString tomorrow; // the next local midnight in UTC
};

class TodaysSessions : public TableOps, public testing::WithParamInterface<TodayCase>
{
protected:
    static void SetUpTestSuite()
    {
        // The expected midnights hold for this zone only. It is set once before the suite's first
        // test, and tzset() makes the C library take up the changed variable.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
};

TEST_P(TodaysSessions, RunFromLocalMidnightUpToTheStartOfTomorrow)
{
    const TodayCase &c = GetParam();
    // Noon is local time: on 29 March it is 10:00 UTC, since the clocks have already gone forward
    // by then. The service's notion of today comes from this clock.
    clock.setNow(QDateTime(c.day, QTime(12, 0)).toUTC());
    const QDateTime start = *parseIsoDateTime(c.start);
    const QDateTime tomorrow = *parseIsoDateTime(c.tomorrow);
    const auto at = [](const QDateTime &t) { return isoDateTimeText(t); };

    const QString first = sessionRow(ada, at(start));
    // Half a second before midnight still belongs to today, so an end rounded down to the last
    // whole second would lose this session.
    const QString lastSecond = sessionRow(ada, at(tomorrow.addMSecs(-500)));
    sessionRow(ada, at(tomorrow)); // tomorrow's
    sessionRow(ada, at(start.addMSecs(-1))); // still running since yesterday
    sessionRow(bob, at(start.addSecs(3600))); // not Ada's
    startLog();

    const QList<WorkSession> today = expectOk(awaitTask(service->fetchTodaysWorkSessions()));
    ASSERT_EQ(today.size(), 2);
    EXPECT_EQ(today[0].id, lastSecond);
    EXPECT_EQ(today[1].id, first);
    // The bounds are compared as text, so the case data must be written with milliseconds and a Z,
    // as the service sends them.
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{{"GET",
                                     "/rest/v1/work_sessions",
                                     QStringLiteral("select=*&user_id=eq.%1&start_time=gte.%2&start_time=lt.%3"
                                                    "&order=start_time.desc.nullslast")
                                         .arg(adaId, c.start, c.tomorrow),
                                     {}}}));
}

// The spring day runs from 23:00 UTC to 22:00 UTC, 23 hours, and the autumn day from 22:00 to
// 23:00, 25 hours. Adding a fixed 24 hours to the start would reach an hour into the next day in
// spring and lose the last hour in autumn.
INSTANTIATE_TEST_SUITE_P(DaylightSaving, TodaysSessions,
                         testing::Values(TodayCase{"spring_forward_23_hours", QDate(2026, 3, 29),
                                                   "2026-03-28T23:00:00.000Z", "2026-03-29T22:00:00.000Z"},
                                         TodayCase{"fall_back_25_hours", QDate(2026, 10, 25),
                                                   "2026-10-24T22:00:00.000Z", "2026-10-25T23:00:00.000Z"},
                                         TodayCase{"ordinary_day", QDate(2026, 6, 1), "2026-05-31T22:00:00.000Z",
                                                   "2026-06-01T22:00:00.000Z"}),
                         [](const auto &info) { return std::string(info.param.name); });
