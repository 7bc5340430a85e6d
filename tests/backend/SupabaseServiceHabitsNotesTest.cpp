#include "TableOpsFixture.h"

using namespace wenu;

namespace {

QDateTime localDay(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0)).toUTC();
}

} // namespace

// The weekdays and active flag survive a reload; a project is written only when given.
TEST_F(TableOps, HabitsKeepTheirWeekdaysAndActiveFlag)
{
    HabitInput input{QStringLiteral("Run"), std::nullopt, 2, std::nullopt, {1, 4}, false};
    const Habit created = expectOk(awaitTask(service->createHabit(input)));
    EXPECT_EQ(created.consistencyDays, (QList<qint64>{1, 4}));
    EXPECT_FALSE(created.active);
    input = HabitInput{QStringLiteral("Run far"), QStringLiteral("5k"), 3, std::nullopt, {0, 6}, true};
    const Habit updated = expectOk(awaitTask(service->updateHabit(created.id, input)));
    const QList<Habit> reloaded = expectOk(awaitTask(service->fetchHabits()));
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(reloaded[0], updated);
    EXPECT_EQ(reloaded[0].consistencyDays, (QList<qint64>{0, 6}));
    EXPECT_TRUE(reloaded[0].active);
    expectOk(awaitTask(service->deleteHabit(created.id)));

    const QString own = QStringLiteral("select=*&id=eq.%1&user_id=eq.%2").arg(created.id, adaId);
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{
                  insertOf("habit_definitions", "select=*",
                           QJsonObject{{"user_id", adaId},
                                       {"name", "Run"},
                                       {"target_per_week", 2},
                                       {"consistency_days", QJsonArray{1, 4}},
                                       {"active", false}},
                           created.id),
                  {"PATCH", "/rest/v1/habit_definitions", own,
                   QJsonObject{{"name", "Run far"},
                               {"description", "5k"},
                               {"target_per_week", 3},
                               {"active", true},
                               {"consistency_days", QJsonArray{0, 6}}}},
                  {"GET",
                   "/rest/v1/habit_definitions",
                   QStringLiteral("select=*&user_id=eq.%1&order=created_at.desc.nullslast").arg(adaId),
                   {}},
                  {"DELETE", "/rest/v1/habit_definitions", own, {}},
              }));
    EXPECT_TRUE(broadcasts.isEmpty());
}

// Logs are read only under the user's own habit, and only those of the range.
TEST_F(TableOps, HabitLogsAreReadForTheUsersHabitWithinTheRange)
{
    const QString habit = insertRow(
        QStringLiteral(
            "INSERT INTO public.habit_definitions (user_id, name, target_per_week) VALUES (?::uuid, 'Read', 7)"),
        {ada.id});
    for (const char *date : {"2026-02-28", "2026-03-01", "2026-03-31", "2026-04-01"})
        insertRow(QStringLiteral("INSERT INTO public.habit_logs (habit_id, calendar_day_id) VALUES (?::uuid, ?::uuid)"),
                  {habit, dayRow(ada, QString::fromLatin1(date))});
    const QString bobsHabit =
        insertRow(QStringLiteral(
                      "INSERT INTO public.habit_definitions (user_id, name, target_per_week) VALUES (?::uuid, 'B', 1)"),
                  {bob.id});
    startLog();

    const QList<HabitLog> logs =
        expectOk(awaitTask(service->fetchHabitLogs(habit, localDay(2026, 3, 1), localDay(2026, 3, 31))));
    ASSERT_EQ(logs.size(), 2);
    QList<QDateTime> days{*logs[0].calendarDate, *logs[1].calendarDate};
    std::sort(days.begin(), days.end());
    EXPECT_EQ(days, (QList<QDateTime>{localDay(2026, 3, 1), localDay(2026, 3, 31)}));
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{
                  {"GET",
                   "/rest/v1/habit_definitions",
                   QStringLiteral("select=id&id=eq.%1&user_id=eq.%2").arg(habit, adaId),
                   {}},
                  {"GET", "/rest/v1/habit_logs", "select=*,calendar_days(date)&habit_id=eq." + habit, {}},
              }));

    startLog();
    expectError(awaitTask(service->fetchHabitLogs(bobsHabit, localDay(2026, 3, 1), localDay(2026, 3, 31))));
    EXPECT_EQ(restRequests().size(), 1);
}

TEST_F(TableOps, NotesGoOnTodaysCalendarDay)
{
    const Note created = expectOk(awaitTask(service->createNote(QStringLiteral("Idea"), QStringLiteral("Body"))));
    const QString day = devstack.sql(QStringLiteral("SELECT id::text AS id FROM public.calendar_days"))
                            .first()[QLatin1String("id")]
                            .toString();
    const Note updated = expectOk(awaitTask(service->updateNote(created.id, QStringLiteral("Idea 2"), QString())));
    EXPECT_EQ(updated.body, QString());
    EXPECT_EQ(expectOk(awaitTask(service->fetchNotes())), QList<Note>{updated});
    expectOk(awaitTask(service->deleteNote(created.id)));
    const QList<LoggedRequest> sent = restRequests();
    ASSERT_EQ(sent.size(), 6);
    EXPECT_EQ(sent[2],
              insertOf("notes", "select=*",
                       QJsonObject{{"user_id", adaId}, {"title", "Idea"}, {"body", "Body"}, {"calendar_day_id", day}},
                       created.id));
    EXPECT_EQ(sent[3].body, (QJsonObject{{"title", "Idea 2"}, {"body", ""}}));
    EXPECT_EQ(
        sent[5],
        (LoggedRequest{
            "DELETE", "/rest/v1/notes", QStringLiteral("select=*&id=eq.%1&user_id=eq.%2").arg(created.id, adaId), {}}));
    EXPECT_TRUE(broadcasts.isEmpty());
}

TEST_F(TableOps, ProjectWritesAreAnnouncedAndLogged)
{
    ProjectInput input{QStringLiteral("Garden"),
                       std::nullopt,
                       ProjectStatus::paused,
                       true,
                       std::nullopt,
                       std::nullopt,
                       QDateTime(QDate(2026, 3, 1), QTime(0, 30)).toUTC(),
                       std::nullopt,
                       4};
    const Project created = expectOk(awaitTask(service->createProject(input)));
    EXPECT_EQ(created.description, "Garden");
    EXPECT_FALSE(created.completed);
    EXPECT_EQ(created.startDate, localDay(2026, 3, 1));
    input.description = FieldEdit<QString>::keep();
    input.name = QStringLiteral("Garden beds");
    const Project updated = expectOk(awaitTask(service->updateProject(created.id, input)));
    EXPECT_EQ(updated.description, "Garden");
    EXPECT_TRUE(updated.completed);
    EXPECT_EQ(expectOk(awaitTask(service->fetchProjects(ProjectStatus::paused))), QList<Project>{updated});
    expectOk(awaitTask(service->deleteProject(created.id)));

    const QString own = QStringLiteral("id=eq.%1&user_id=eq.%2").arg(created.id, adaId);
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{
                  insertOf("projects", "select=*",
                           QJsonObject{{"user_id", adaId},
                                       {"name", "Garden"},
                                       {"description", "Garden"},
                                       {"status", "paused"},
                                       {"progress", 0},
                                       {"start_date", "2026-03-01"},
                                       {"color_index", 4}},
                           created.id),
                  {"PATCH", "/rest/v1/projects", "select=*&" + own,
                   QJsonObject{{"name", "Garden beds"},
                               {"status", "paused"},
                               {"completed", true},
                               {"start_date", "2026-03-01"},
                               {"color_index", 4}}},
                  {"GET",
                   "/rest/v1/projects",
                   QStringLiteral("select=*&user_id=eq.%1&status=eq.paused&order=created_at.desc.nullslast").arg(adaId),
                   {}},
                  {"DELETE", "/rest/v1/projects", own, {}},
              }));
    EXPECT_EQ(broadcasts, (QStringList{"projects", "projects", "projects"}));
    EXPECT_TRUE(logged(QStringLiteral("📤 [SupabaseService] Broadcasting project creation...")));
    EXPECT_TRUE(logged(QStringLiteral("📤 [SupabaseService] Broadcasting project update...")));
    EXPECT_TRUE(logged(QStringLiteral("📤 [SupabaseService] Broadcasting project deletion...")));
}

TEST_F(TableOps, ProjectUpdatesClearOnlyWhatTheEditClears)
{
    const ProjectInput full{QStringLiteral("Garden"),
                            QStringLiteral("Beds"),
                            ProjectStatus::active,
                            std::nullopt,
                            QStringLiteral("Grow"),
                            QStringLiteral("Spring"),
                            QDateTime(QDate(2026, 3, 1), QTime(12, 0)).toUTC(),
                            QDateTime(QDate(2026, 4, 1), QTime(12, 0)).toUTC(),
                            4};
    const Project created = expectOk(awaitTask(service->createProject(full)));

    ProjectInput edit{};
    edit.name = QStringLiteral("Garden");
    edit.status = ProjectStatus::active;
    edit.goal = FieldEdit<QString>::clear();
    edit.endDate = FieldEdit<QDateTime>::clear();
    edit.colorIndex = FieldEdit<qint64>::clear();
    const Project updated = expectOk(awaitTask(service->updateProject(created.id, edit)));
    EXPECT_EQ(updated,
              (Project{created.id, "Garden", QString("Beds"), ProjectStatus::active, false, std::nullopt,
                       QString("Spring"), localDay(2026, 3, 1), std::nullopt, std::nullopt}));

    edit = ProjectInput{};
    edit.name = QStringLiteral("Garden");
    edit.description = FieldEdit<QString>::clear();
    edit.timeline = FieldEdit<QString>::clear();
    edit.startDate = FieldEdit<QDateTime>::clear();
    const Project emptied = expectOk(awaitTask(service->updateProject(created.id, edit)));
    EXPECT_EQ(emptied.description, std::nullopt);
    EXPECT_EQ(emptied.timeline, std::nullopt);
    EXPECT_EQ(emptied.startDate, std::nullopt);
}
