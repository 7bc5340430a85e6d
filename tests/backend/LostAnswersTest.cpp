// Answers lost on the way back: the server handled the request (and committed
// what it wrote), but the connection closed before a byte of the answer came.
#include "TableOpsFixture.h"

#include "support/DroppingProxy.h"

#include <functional>

using namespace wenu;

namespace {

template <typename T>
bool succeeded(const ServiceResult<T> &result)
{
    return result.ok();
}

// One insert of each kind, with the table it writes.
struct Insert
{
    const char *name;
    const char *table;
    // An existing work session and item of the user's are at hand.
    std::function<bool(SupabaseService &service, const QString &sessionId, const QString &itemId)> run;
};

void PrintTo(const Insert &insert, std::ostream *out)
{
    *out << insert.name;
}

class LostInsertAnswer : public TableOps, public testing::WithParamInterface<Insert>
{
};

} // namespace

// Qt sends the insert again by itself (it rewinds the body and resends on a
// fresh connection); the repeat is skipped by the backend, the row read back.
TEST_P(LostInsertAnswer, StoresTheRowOnceAndReportsIt)
{
    const Insert &insert = GetParam();
    const QString sessionId = sessionRow(ada, QStringLiteral("2026-03-01T09:00:00Z"));
    const QString itemId = taskRow(ada, QStringLiteral("Read"));
    DroppingProxy proxy(devstack.baseUrl());
    const auto viaProxy = makeService(proxy.url(), &store);
    const QString table = QString::fromLatin1(insert.table);
    const qint64 before = count(QStringLiteral("public.") + table);
    proxy.dropAnswersTo("POST /rest/v1/" + table.toLatin1() + '?', 1);

    EXPECT_TRUE(insert.run(*viaProxy, sessionId, itemId));
    EXPECT_EQ(proxy.droppedAnswers(), 1);
    EXPECT_EQ(count(QStringLiteral("public.") + table), before + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inserts, LostInsertAnswer,
    testing::Values(
        Insert{"Note", "notes",
               [](SupabaseService &s, const QString &, const QString &) {
                   return succeeded(awaitTask(s.createNote(QStringLiteral("Idea"), QStringLiteral("Body"))));
               }},
        Insert{"Item", "items",
               [](SupabaseService &s, const QString &, const QString &) {
                   return succeeded(awaitTask(s.createItem(taskInput(QStringLiteral("Write")))));
               }},
        Insert{"CalendarDay", "calendar_days",
               [](SupabaseService &s, const QString &, const QString &) {
                   return succeeded(awaitTask(s.getOrCreateCalendarDayId(QDateTime(QDate(2026, 3, 2), QTime(12, 0)))));
               }},
        Insert{"Project", "projects",
               [](SupabaseService &s, const QString &, const QString &) {
                   ProjectInput input{};
                   input.name = QStringLiteral("Garden");
                   input.status = ProjectStatus::active;
                   return succeeded(awaitTask(s.createProject(input)));
               }},
        Insert{"Habit", "habit_definitions",
               [](SupabaseService &s, const QString &, const QString &) {
                   return succeeded(awaitTask(
                       s.createHabit(HabitInput{QStringLiteral("Run"), std::nullopt, 2, std::nullopt, {1}, true})));
               }},
        Insert{"WorkSession", "work_sessions",
               [](SupabaseService &s, const QString &, const QString &) {
                   return succeeded(awaitTask(s.createWorkSession(QStringLiteral("Focus"))));
               }},
        Insert{"SessionTask", "work_session_tasks",
               [](SupabaseService &s, const QString &sessionId, const QString &itemId) {
                   return succeeded(awaitTask(s.createWorkSessionTask(sessionId, itemId, 90)));
               }},
        Insert{"SessionDistraction", "work_session_distractions",
               [](SupabaseService &s, const QString &sessionId, const QString &) {
                   return succeeded(
                       awaitTask(s.createWorkSessionDistraction(sessionId, QStringLiteral("Idle"), 30, std::nullopt)));
               }},
        Insert{"SessionMilestone", "work_session_notifications",
               [](SupabaseService &s, const QString &sessionId, const QString &) {
                   return succeeded(
                       awaitTask(s.createWorkSessionNotification(sessionId, QStringLiteral("One minute in"), 60)));
               }}),
    [](const auto &info) { return std::string(info.param.name); });

// A refresh spends its token: Qt must not send it again by itself, where the
// server would take the repeat for a stolen token and end the whole session.
TEST_F(TableOps, ALostRefreshAnswerIsAFailureOfOneRequest)
{
    DroppingProxy proxy(devstack.baseUrl());
    const auto viaProxy = makeService(proxy.url(), &store);
    proxy.dropAnswersTo("POST /auth/v1/token?grant_type=refresh_token");

    const auto refreshed = awaitTask(viaProxy->auth()->refreshSession());
    ASSERT_FALSE(refreshed.ok());
    EXPECT_EQ(refreshed.error().kind, AuthError::Kind::network) << refreshed.error().description().toStdString();
    EXPECT_TRUE(refreshed.error().isRetryable());
    EXPECT_EQ(proxy.droppedAnswers(), 1);
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/v1/token"), QStringLiteral("POST")).size(), 1);
}
