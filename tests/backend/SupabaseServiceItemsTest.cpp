#include "TableOpsFixture.h"

#include "backend/rows/CalendarDayFormatter.h"

#include "support/DroppingProxy.h"

#include <algorithm>
#include <utility>

using namespace wenu;

namespace {

const QString itemSelect = QStringLiteral("select=*,calendar_days(date),projects(name)");

QDateTime localNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0)).toUTC();
}

} // namespace

TEST_F(TableOps, ItemWritesSendTheirExactRequestsAndAnnounceOnlyTheirChanges)
{
    const QString dayId = dayRow(ada, QStringLiteral("2026-03-01"));
    const QString projectId =
        insertRow(QStringLiteral("INSERT INTO public.projects (user_id, name) VALUES (?::uuid, 'Home')"), {ada.id});
    const QString dayQuery =
        QStringLiteral("select=*&date=eq.2026-03-01&user_id=eq.%1&order=created_at.asc.nullslast&limit=1").arg(adaId);

    ItemInput input = taskInput(QStringLiteral("Buy milk"));
    input.priority = Priority::high;
    input.projectId = projectId;
    input.expectedMinutes = 15;
    input.calendarDate = localNoon(2026, 3, 1);
    const Item created = expectOk(awaitTask(service->createItem(input)));
    EXPECT_EQ(created.priority, Priority::high);
    EXPECT_EQ(created.projectName, "Home");
    EXPECT_EQ(created.calendarDate, QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toUTC());
    EXPECT_EQ(created.description, "Buy milk");
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{
                  {"GET", "/rest/v1/calendar_days", dayQuery, {}},
                  insertOf("items", itemSelect,
                           QJsonObject{{"user_id", adaId},
                                       {"type", "task"},
                                       {"name", "Buy milk"},
                                       {"description", "Buy milk"},
                                       {"notes", "Buy milk"},
                                       {"complete", false},
                                       {"priority", 8},
                                       {"urgency_score", 0},
                                       {"calendar_day_id", dayId},
                                       {"project_id", projectId},
                                       {"expected_time", 15},
                                       {"recurring", false}},
                           created.id),
              }));
    EXPECT_EQ(broadcasts, QStringList{"items"});

    // An update that keeps the project keeps it; a recurring one writes its
    // weekdays and leaves its day.
    startLog();
    ItemInput change = taskInput(QStringLiteral("Buy oat milk"));
    change.description = QStringLiteral("two cartons");
    change.priority = Priority::low;
    change.recurring = true;
    change.consistencyDays = {1, 3};
    change.calendarDate = localNoon(2026, 3, 2);
    const Item updated = expectOk(awaitTask(service->updateItem(created.id, change)));
    EXPECT_EQ(updated.projectId, projectId);
    EXPECT_EQ(updated.type, ItemType::recurring);
    EXPECT_EQ(updated.priority, Priority::low);
    const QString own = QStringLiteral("id=eq.%1&user_id=eq.%2").arg(created.id, adaId);
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{
                  {"PATCH", "/rest/v1/items", itemSelect + "&" + own,
                   QJsonObject{{"name", "Buy oat milk"},
                               {"description", "two cartons"},
                               {"notes", "two cartons"},
                               {"type", "recurring"},
                               {"priority", 3},
                               {"calendar_day_id", QJsonValue::Null},
                               {"recurring", true},
                               {"consistency_days", QJsonArray{1, 3}}}},
              }));
    EXPECT_EQ(updated.calendarDate, std::nullopt);
    EXPECT_EQ(updated.expectedMinutes, 15);

    // Only an outright clear empties the project, the estimate and the notes.
    startLog();
    ItemInput clearing = taskInput(QStringLiteral("Buy oat milk"));
    clearing.projectId = FieldEdit<QString>::clear();
    clearing.expectedMinutes = FieldEdit<qint64>::clear();
    clearing.description = FieldEdit<QString>::clear();
    const Item cleared = expectOk(awaitTask(service->updateItem(created.id, clearing)));
    EXPECT_EQ(cleared.projectId, std::nullopt);
    EXPECT_EQ(cleared.projectName, std::nullopt);
    EXPECT_EQ(cleared.expectedMinutes, std::nullopt);
    EXPECT_EQ(cleared.description, std::nullopt);
    EXPECT_EQ(restRequests().value(0).body,
              (QJsonObject{{"name", "Buy oat milk"},
                           {"description", QJsonValue::Null},
                           {"notes", QJsonValue::Null},
                           {"type", "task"},
                           {"priority", 5},
                           {"expected_time", QJsonValue::Null},
                           {"project_id", QJsonValue::Null},
                           {"recurring", false}}));

    startLog();
    expectOk(awaitTask(service->updateItemSortIndex(created.id, 20000)));
    const Item toggled = expectOk(awaitTask(service->toggleItemComplete(created.id, true)));
    EXPECT_TRUE(toggled.complete);
    EXPECT_EQ(toggled.sortIndex, 20000);
    expectOk(awaitTask(service->deleteItem(created.id)));
    EXPECT_EQ(restRequests(),
              (QList<LoggedRequest>{
                  {"PATCH", "/rest/v1/items", "select=id&" + own, QJsonObject{{"sort_index", 20000}}},
                  {"PATCH", "/rest/v1/items", itemSelect + "&" + own, QJsonObject{{"complete", true}}},
                  {"DELETE", "/rest/v1/items", own, {}},
              }));
    EXPECT_EQ(broadcasts, (QStringList{"items", "items"}));
}

TEST_F(TableOps, RecurringCompletionsAndSubtasksGoOnTheirDay)
{
    const Item recurring = expectOk(awaitTask(service->createItem([] {
        ItemInput input = taskInput(QStringLiteral("Stretch"));
        input.recurring = true;
        input.consistencyDays = {0, 6};
        input.calendarDate = localNoon(2026, 3, 5); // not used for a recurring task
        return input;
    }())));
    EXPECT_EQ(recurring.type, ItemType::recurring);
    EXPECT_EQ(recurring.calendarDate, std::nullopt);
    EXPECT_EQ(count(QStringLiteral("public.calendar_days")), 0);

    startLog();
    const Item done = expectOk(awaitTask(service->createRecurringCompletion(recurring, localNoon(2026, 3, 7))));
    EXPECT_TRUE(done.complete);
    EXPECT_FALSE(done.recurring);
    EXPECT_EQ(done.type, ItemType::recurring);
    EXPECT_EQ(done.parentRecurringId, recurring.id);
    EXPECT_EQ(done.calendarDate, QDateTime(QDate(2026, 3, 7), QTime(0, 0)).toUTC());
    const QString dayId = devstack.sql(QStringLiteral("SELECT id::text AS id FROM public.calendar_days"))
                              .first()[QLatin1String("id")]
                              .toString();
    const QList<LoggedRequest> completion = restRequests();
    ASSERT_EQ(completion.size(), 3);
    EXPECT_EQ(completion[1],
              insertOf("calendar_days", "select=*", QJsonObject{{"user_id", adaId}, {"date", "2026-03-07"}}, dayId));
    EXPECT_EQ(completion[2].body,
              (QJsonObject{{"id", done.id},
                           {"user_id", adaId},
                           {"type", "recurring"},
                           {"name", "Stretch"},
                           {"description", "Stretch"},
                           {"notes", "Stretch"},
                           {"complete", true},
                           {"priority", 5},
                           {"urgency_score", 0},
                           {"calendar_day_id", dayId},
                           {"recurring", false},
                           {"parent_recurring_id", recurring.id}}));
    EXPECT_TRUE(broadcasts.isEmpty());

    startLog();
    const SubtaskInput sub{
        QStringLiteral("Warm up"), recurring.id, localNoon(2026, 3, 7), 5, std::nullopt, Priority::low, std::nullopt};
    const Item subtask = expectOk(awaitTask(service->createSubtask(sub)));
    EXPECT_EQ(subtask.parentItemId, recurring.id);
    EXPECT_EQ(restRequests().last().body,
              (QJsonObject{{"id", subtask.id},
                           {"user_id", adaId},
                           {"type", "task"},
                           {"name", "Warm up"},
                           {"description", "Warm up"},
                           {"notes", "Warm up"},
                           {"complete", false},
                           {"priority", 3},
                           {"urgency_score", 0},
                           {"parent_item_id", recurring.id},
                           {"calendar_day_id", dayId},
                           {"expected_time", 5},
                           {"recurring", false}}));
    EXPECT_EQ(broadcasts, QStringList{"items"});
    EXPECT_EQ(count(QStringLiteral("public.calendar_days")), 1);

    startLog();
    const QList<Item> subtasks = expectOk(awaitTask(service->fetchSubtasks(recurring.id)));
    ASSERT_EQ(subtasks.size(), 1);
    EXPECT_EQ(subtasks[0].parentTaskName, std::nullopt);
    EXPECT_EQ(
        restRequests(),
        (QList<LoggedRequest>{
            {"GET",
             "/rest/v1/items",
             itemSelect
                 + QStringLiteral(
                       "&user_id=eq.%1&parent_item_id=eq.%2&order=sort_index.asc.nullslast,created_at.desc.nullslast")
                       .arg(adaId, recurring.id),
             {}}}));
}

TEST_F(TableOps, FetchItemsListsTheUsersItemsInSortOrderWithParentNames)
{
    const auto item = [this](const Devstack::User &user, const QString &name, const QVariant &sortIndex,
                             const QString &createdAt, const QVariant &parent = QVariant()) {
        return insertRow(QStringLiteral("INSERT INTO public.items (user_id, type, name, sort_index, created_at, "
                                        "parent_item_id, priority) VALUES (?::uuid, 'odd', ?, ?::int, "
                                        "?::timestamptz, ?::uuid, NULL)"),
                         {user.id, name, sortIndex, createdAt, parent});
    };
    const QString parent = item(ada, QStringLiteral("Parent"), 2, QStringLiteral("2026-01-01T00:00:00Z"));
    item(ada, QStringLiteral("Child"), QVariant(), QStringLiteral("2026-01-02T00:00:00Z"), parent);
    item(ada, QStringLiteral("Newer unsorted"), QVariant(), QStringLiteral("2026-01-03T00:00:00Z"));
    item(ada, QStringLiteral("First"), 1, QStringLiteral("2026-01-01T00:00:00Z"));
    item(ada, QStringLiteral("Also two, newer"), 2, QStringLiteral("2026-01-04T00:00:00Z"));
    const QString bobsParent = item(bob, QStringLiteral("Bob's"), 1, QStringLiteral("2026-01-01T00:00:00Z"));
    devstack.sql(QStringLiteral("UPDATE public.items SET parent_item_id = ?::uuid WHERE name = 'First'"), {bobsParent});

    const QList<Item> items = expectOk(awaitTask(service->fetchItems()));
    QStringList names;
    for (const Item &i : items)
        names << i.name + QLatin1Char('/') + i.parentTaskName.value_or(QStringLiteral("-"));
    EXPECT_EQ(names, (QStringList{"First/-", "Also two, newer/-", "Parent/-", "Newer unsorted/-", "Child/Parent"}));
    EXPECT_EQ(items[0].type, ItemType::task);
    EXPECT_EQ(items[0].priority, Priority::medium);
    EXPECT_EQ(
        restRequests(),
        (QList<LoggedRequest>{
            {"GET",
             "/rest/v1/items",
             itemSelect
                 + QStringLiteral("&user_id=eq.%1&order=sort_index.asc.nullslast,created_at.desc.nullslast").arg(adaId),
             {}}}));
    EXPECT_TRUE(broadcasts.isEmpty());
}

// A list read again that brings the same rows is the last one itself while
// the reader holds it; once the user signed out, nothing of it is kept for the
// next read.
TEST_F(TableOps, FetchItemsTakesTheLastListAgainUntilTheUserSignsOut)
{
    taskRow(ada, QStringLiteral("Write"));
    taskRow(ada, QStringLiteral("Read"));
    QList<Item> first = expectOk(awaitTask(service->fetchItems()));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(expectOk(awaitTask(service->fetchItems())).constData(), first.constData());
    clock.advance(std::chrono::seconds(6));
    EXPECT_EQ(expectOk(awaitTask(service->fetchItems())).constData(), first.constData());

    // A while after a read, a list nothing but the memory holds is let go of.
    const QString name = first[0].name;
    first = {};
    clock.advance(std::chrono::seconds(6));
    first = expectOk(awaitTask(service->fetchItems()));
    EXPECT_EQ(first[0].name, name);
    EXPECT_NE(first[0].name.constData(), name.constData());

    expectOk(awaitTask(service->signOut()));
    signIn(ada);
    const QList<Item> again = expectOk(awaitTask(service->fetchItems()));
    EXPECT_EQ(again, first);
    EXPECT_NE(again.constData(), first.constData());
    EXPECT_NE(again[0].name.constData(), first[0].name.constData());
}

// A read begun while another is under way waits for it, and so takes the rows
// that one decoded again rather than decoding a second list beside it; a read
// stalled on the network holds the next one up only for a while.
TEST_F(TableOps, FetchItemsTakeTurns)
{
    taskRow(ada, QStringLiteral("Write"));
    taskRow(ada, QStringLiteral("Read"));
    DroppingProxy proxy(devstack.baseUrl());
    const auto viaProxy = makeService(proxy.url(), &store);
    const QByteArray itemRead = "GET /rest/v1/items?";
    const auto itemReads = [&] {
        return std::ranges::count_if(proxy.requestLines(),
                                     [&](const QByteArray &line) { return line.startsWith(itemRead); });
    };
    const auto names = [](const QList<Item> &items) {
        QStringList names;
        for (const Item &item : items)
            names << item.name;
        return names;
    };

    // Two reads begun together, the first's answer held back once the server gave it.
    const auto twoReadsTheFirstHeld = [&] {
        proxy.holdAnswersTo(itemRead);
        auto reads = std::pair(collect(viaProxy->fetchItems()), collect(viaProxy->fetchItems()));
        EXPECT_TRUE(waitUntil([&] { return proxy.holdsAnswerBytes(); }));
        drainEvents();
        return reads;
    };

    const auto [first, second] = twoReadsTheFirstHeld();
    EXPECT_EQ(itemReads(), 1);
    devstack.sql(QStringLiteral("UPDATE public.items SET name = 'Read again' WHERE name = 'Read'"));
    proxy.releaseHeldAnswers();
    ASSERT_TRUE(waitUntil([&] { return first->has_value() && second->has_value(); }));
    const QList<Item> firstItems = expectOk(**first);
    const QList<Item> secondItems = expectOk(**second);
    EXPECT_EQ(names(firstItems), (QStringList{"Read", "Write"}));
    EXPECT_EQ(names(secondItems), (QStringList{"Read again", "Write"}));
    EXPECT_EQ(secondItems[1].name.constData(), firstItems[1].name.constData());

    const auto [stalled, next] = twoReadsTheFirstHeld();
    EXPECT_EQ(itemReads(), 3);
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(waitUntil([&] { return next->has_value(); }));
    EXPECT_EQ(names(expectOk(**next)), names(secondItems));
    EXPECT_FALSE(stalled->has_value());
    proxy.releaseHeldAnswers();
    ASSERT_TRUE(waitUntil([&] { return stalled->has_value(); }));
    EXPECT_EQ(names(expectOk(**stalled)), names(secondItems));
}

TEST_F(TableOps, ItemWritesLeaveAnotherUsersItemsAlone)
{
    const QString bobs = taskRow(bob, QStringLiteral("Bob's"));
    expectError(awaitTask(service->updateItem(bobs, taskInput(QStringLiteral("mine now")))));
    expectError(awaitTask(service->toggleItemComplete(bobs, true)));
    // An update that found no row of the user's is no success.
    expectError(awaitTask(service->updateItemSortIndex(bobs, 5)));
    expectOk(awaitTask(service->deleteItem(bobs)));
    EXPECT_EQ(count(QStringLiteral("public.items WHERE name = 'Bob''s' AND NOT complete AND sort_index IS NULL")), 1);
    EXPECT_EQ(broadcasts, QStringList{"items"}); // the delete, which matched nothing
}

// --- the calendar-day look-up --------------------------------------------------

TEST_F(TableOps, CalendarDayLookUpReusesTheDayAndTakesTheOldestOfDuplicates)
{
    const QDateTime march1 = localNoon(2026, 3, 1);
    const QString first = expectOk(awaitTask(service->getOrCreateCalendarDayId(march1)));
    EXPECT_EQ(expectOk(awaitTask(service->getOrCreateCalendarDayId(march1.addSecs(6 * 3600)))), first);
    EXPECT_EQ(count(QStringLiteral("public.calendar_days WHERE user_id = ?::uuid"), {ada.id}), 1);

    // Rows from before the unique key: the oldest is the day, nothing is added.
    devstack.sql(QStringLiteral("ALTER TABLE public.calendar_days DROP CONSTRAINT calendar_days_user_id_date_key"));
    const QString older = insertRow(QStringLiteral("INSERT INTO public.calendar_days (user_id, date, created_at) "
                                                   "VALUES (?::uuid, '2026-03-01', '2020-01-01T00:00:00Z')"),
                                    {ada.id});
    startLog();
    EXPECT_EQ(expectOk(awaitTask(service->getOrCreateCalendarDayId(march1))), older);
    EXPECT_EQ(count(QStringLiteral("public.calendar_days WHERE user_id = ?::uuid"), {ada.id}), 2);
    EXPECT_EQ(restRequests().size(), 1);
    // Bob's day of the same date is his own row.
    signIn(bob);
    EXPECT_NE(expectOk(awaitTask(service->getOrCreateCalendarDayId(march1))), older);
}

TEST_F(TableOps, CalendarDayLookUpPassesReadErrorsOnWithoutInserting)
{
    // A read that fails (here: the column it orders by is gone) must not add a day.
    devstack.sql(QStringLiteral("ALTER TABLE public.calendar_days DROP COLUMN created_at"));
    const ServiceError error = expectError(awaitTask(service->getOrCreateCalendarDayId(localNoon(2026, 3, 1))));
    ASSERT_NE(error.as<BackendError>(), nullptr);
    EXPECT_EQ(restRequests().size(), 1);
    EXPECT_EQ(count(QStringLiteral("public.calendar_days")), 0);
    // And no item is written after a failed day.
    expectError(awaitTask(service->createItem(taskInput(QStringLiteral("Lost")))));
    EXPECT_EQ(count(QStringLiteral("public.items")), 0);
    EXPECT_TRUE(broadcasts.isEmpty());
}

TEST_F(TableOps, CalendarDayInsertConflictReadsTheDayAgain)
{
    // Another device made the day, but our first read misses it: the row stays
    // hidden until an insert has been tried (a sequence step survives the
    // insert's roll-back), so ours meets the unique key.
    const QString theirs = dayRow(ada, QStringLiteral("2026-03-01"));
    devstack.sql(QStringLiteral(
        "CREATE SEQUENCE public.race_seq;"
        "GRANT SELECT, USAGE ON SEQUENCE public.race_seq TO authenticated;"
        "CREATE POLICY race ON public.calendar_days AS RESTRICTIVE FOR SELECT TO authenticated "
        "USING ((SELECT is_called FROM public.race_seq));"
        "CREATE FUNCTION public.race_step() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM nextval('public.race_seq'); RETURN NEW; END $$;"
        "CREATE TRIGGER race BEFORE INSERT ON public.calendar_days FOR EACH ROW EXECUTE FUNCTION public.race_step();"));

    EXPECT_EQ(expectOk(awaitTask(service->getOrCreateCalendarDayId(localNoon(2026, 3, 1)))), theirs);
    EXPECT_EQ(count(QStringLiteral("public.calendar_days")), 1);
    QStringList methods;
    for (const LoggedRequest &r : restRequests())
        methods << r.method;
    EXPECT_EQ(methods, (QStringList{"GET", "POST", "GET"}));
}

TEST_F(TableOps, SignedOutItemOperationsFailWithoutARequest)
{
    expectOk(awaitTask(service->signOut()));
    startLog();
    EXPECT_TRUE(expectError(awaitTask(service->fetchItems())).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->createItem(taskInput(QStringLiteral("x"))))).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->deleteItem(QStringLiteral("x")))).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->fetchProjects())).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->fetchWorkSessionHistory(10))).isNotAuthenticated());
    EXPECT_TRUE(expectError(awaitTask(service->fetchHabitLogs(QStringLiteral("x"), {}, {}))).isNotAuthenticated());
    EXPECT_TRUE(
        expectError(awaitTask(service->createNote(QStringLiteral("t"), QStringLiteral("b")))).isNotAuthenticated());
    EXPECT_TRUE(restRequests().isEmpty());
    EXPECT_TRUE(broadcasts.isEmpty());
}

// Sort indexes of many items go in one upsert on id, which writes nothing but
// the index of a stored row; row-level security refuses it whole when one id
// is another user's.
TEST_F(TableOps, SortIndexesAreWrittenInOneRequestForTheUsersItemsOnly)
{
    for (const char *name : {"Write", "Read", "Plan"})
        insertRow(QStringLiteral("INSERT INTO public.items (user_id, type, name, description, complete) "
                                 "VALUES (?::uuid, 'task', ?, 'kept', true)"),
                  {ada.id, QString::fromLatin1(name)});
    QList<Item> items = expectOk(awaitTask(service->fetchItems()));
    ASSERT_EQ(items.size(), 3);
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].sortIndex = (i + 1) * 10000;
    startLog();

    expectOk(awaitTask(service->updateItemSortIndexes(items)));
    const QList<LoggedRequest> sent = restRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "POST");
    EXPECT_EQ(sent.first().query, "on_conflict=id");
    EXPECT_EQ(count(QStringLiteral("public.items WHERE sort_index IS NOT NULL AND description = 'kept' AND complete")),
              3);
    const QList<Item> stored = expectOk(awaitTask(service->fetchItems()));
    for (qsizetype i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i].sortIndex, (i + 1) * 10000) << stored[i].name.toStdString();
    EXPECT_TRUE(broadcasts.isEmpty());

    Item bobs = items.first();
    bobs.id = taskRow(bob, QStringLiteral("Bob's"));
    items.first().sortIndex = 5;
    expectError(awaitTask(service->updateItemSortIndexes(QList{items.first(), bobs})));
    // Neither Ada's row nor Bob's changed.
    EXPECT_EQ(count(QStringLiteral("public.items WHERE sort_index = 10000")), 1);
    EXPECT_EQ(count(QStringLiteral("public.items WHERE user_id = ?::uuid AND name = 'Bob''s' AND sort_index IS NULL"),
                    {bob.id}),
              1);
}
