/*
 * Checks which JSON the payload structs turn into before they are sent as inserts and updates. A
 * table pairs each encoded payload with the exact set of keys it should have, and one
 * parameterised test runs over that table, comparing key sets and refusing nulls. The table looks
 * only at keys, so two plain tests cover the rest: one parses an encoded body back to check the
 * type and digits of its values, the other compares whole objects where an edit clears a column.
 * The tests need no server and share no changing state.
 */
#include "backend/rows/HabitRows.h"
#include "backend/rows/ItemRows.h"
#include "backend/rows/NoteRows.h"
#include "backend/rows/ProfileRows.h"
#include "backend/rows/ProjectRows.h"
#include "backend/rows/RowCodec.h"
#include "backend/rows/WorkSessionRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// A set, because the expected keys are listed in the order of the struct's fields while
// QJsonObject hands its keys out sorted. Only the top level is read: keys inside a nested object
// would not show up.
QSet<QString> keysOf(const QJsonObject &object)
{
    // Kept in a local because both iterators below must come from the same list. Calling keys()
    // once for each would pair iterators of two different temporaries.
    const QStringList keys = object.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

// Looks at the object's own values only; a null inside an array or a nested object is not found.
// An empty object has none.
bool hasNull(const QJsonObject &object)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Both are asked because isNull() is false for an undefined value.
        if (it->isNull() || it->isUndefined())
            return true;
    }
    return false;
}

// One row of the table below. It is filled by position, so the order of these fields is the order
// in which each row is written.
struct KeysCase
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char *name;
    // Already encoded when the row is built, so the test itself never sees the payload struct and
    // one fixture serves payloads of different types.
    QJsonObject encoded;
    // The complete set, not a minimum: a key too many fails the test as much as a missing one.
    QSet<QString> keys;
};

class PayloadKeys : public testing::TestWithParam<KeysCase>
{
};

// An absent optional leaves its key out (so an update keeps the stored value);
// a required field is always written; nothing but a clear is ever null.
TEST_P(PayloadKeys, writesExactlyThePresentFields)
{
    const KeysCase &c = GetParam();
    // Equality works in both directions. For "toggle" the set must be just {"complete"}: it fails
    // if false is mistaken for absent and the key dropped, and also if some unset field slips in.
    EXPECT_EQ(keysOf(c.encoded), c.keys);
    // Needed beside the key check, since a key whose value is null still counts as a key and would
    // pass there.
    EXPECT_FALSE(hasNull(c.encoded));
}

// Where a payload has required and optional fields, a minimal row shows what is written regardless
// and a full row shows that each optional gets through. "itemInsertMinimal" sets three fields yet
// expects seven keys, because complete, priority, urgency_score and recurring go out with their
// defaults. Values such as 0, false and an empty list are used on purpose: they are present and
// must not be dropped as if unset. The designated initializers have to follow the declaration
// order of the struct's fields. Encoding happens as the program starts, before any test runs.
const KeysCase keysCases[] = {
    {"itemInsertMinimal",
     encodePayload(ItemInsertPayload{.user_id = "u1", .type = "task", .name = "Call"}),
     {"user_id", "type", "name", "complete", "priority", "urgency_score", "recurring"}},
    {"itemInsertFull",
     encodePayload(ItemInsertPayload{.user_id = "u1",
                                     .type = "recurring",
                                     .name = "Stretch",
                                     .description = "d",
                                     .notes = "d",
                                     .complete = true,
                                     .priority = 8,
                                     .urgency_score = 0,
                                     .urgency_reason = "r",
                                     .parent_item_id = "i1",
                                     .calendar_day_id = "d1",
                                     .project_id = "p1",
                                     .expected_time = 30,
                                     .sort_index = 10000,
                                     .recurring = true,
                                     .consistency_days = QList<qint64>{1, 3},
                                     .parent_recurring_id = "r1"}),
     {"user_id", "type", "name", "description", "notes", "complete", "priority", "urgency_score", "urgency_reason",
      "parent_item_id", "calendar_day_id", "project_id", "expected_time", "sort_index", "recurring", "consistency_days",
      "parent_recurring_id"}},
    {"itemUpdateNameOnly", encodePayload(ItemUpdatePayload{.name = "Renamed"}), {"name"}},
    {"itemUpdateFull",
     encodePayload(ItemUpdatePayload{.name = "n",
                                     .description = "d",
                                     .notes = "d",
                                     .type = "event",
                                     .priority = 3,
                                     .expected_time = 45,
                                     .project_id = "p1",
                                     .calendar_day_id = "d1",
                                     .recurring = false,
                                     .consistency_days = QList<qint64>{}}),
     {"name", "description", "notes", "type", "priority", "expected_time", "project_id", "calendar_day_id", "recurring",
      "consistency_days"}},
    {"toggle", encodePayload(TogglePayload{.complete = false}), {"complete"}},
    {"sortIndex", encodePayload(SortIndexPayload{.sort_index = 0}), {"sort_index"}},
    {"sortIndexUpsert",
     encodePayload(SortIndexUpsertPayload{.id = "i1", .user_id = "u1", .type = "task", .name = "n", .sort_index = 0}),
     {"id", "user_id", "type", "name", "sort_index"}},
    {"calendarDayInsert",
     encodePayload(CalendarDayInsertPayload{.user_id = "u1", .date = "2026-03-03"}),
     {"user_id", "date"}},
    {"projectInsertMinimal",
     encodePayload(ProjectInsertPayload{.user_id = "u1", .name = "Site", .status = "active", .progress = 0}),
     {"user_id", "name", "status", "progress"}},
    {"projectInsertFull",
     encodePayload(ProjectInsertPayload{.user_id = "u1",
                                        .name = "Site",
                                        .description = "d",
                                        .status = "active",
                                        .progress = 0,
                                        .pillar_id = "work",
                                        .goal = "g",
                                        .timeline = "t",
                                        .start_date = "2026-03-01",
                                        .end_date = "2026-04-01",
                                        .color_index = 4}),
     {"user_id", "name", "description", "status", "progress", "pillar_id", "goal", "timeline", "start_date", "end_date",
      "color_index"}},
    {"projectUpdateCompletedOnly", encodePayload(ProjectUpdatePayload{.completed = true}), {"completed"}},
    {"projectUpdateFull",
     encodePayload(ProjectUpdatePayload{.name = "n",
                                        .description = "d",
                                        .status = "done",
                                        .completed = true,
                                        .goal = "g",
                                        .timeline = "t",
                                        .start_date = "2026-03-01",
                                        .end_date = "2026-04-01",
                                        .color_index = 0}),
     {"name", "description", "status", "completed", "goal", "timeline", "start_date", "end_date", "color_index"}},
    {"habitInsert",
     encodePayload(HabitInsertPayload{.user_id = "u1", .name = "Run", .target_per_week = 3}),
     {"user_id", "name", "target_per_week"}},
    {"habitUpdateActiveOnly", encodePayload(HabitUpdatePayload{.active = false}), {"active"}},
    {"habitUpdateFull",
     encodePayload(HabitUpdatePayload{.name = "n", .description = "d", .target_per_week = 2, .active = true}),
     {"name", "description", "target_per_week", "active"}},
    {"noteInsert",
     encodePayload(NoteInsertPayload{.user_id = "u1", .title = "", .body = "", .calendar_day_id = "d1"}),
     {"user_id", "title", "body", "calendar_day_id"}},
    {"noteUpdateBodyOnly", encodePayload(NoteUpdatePayload{.body = "b"}), {"body"}},
    {"sessionInsertJustStarted",
     encodePayload(WorkSessionInsertPayload{.user_id = "u1", .name = "Deep work", .start_time = "t0"}),
     {"user_id", "name", "start_time"}},
    {"sessionInsertUnnamed",
     encodePayload(WorkSessionInsertPayload{.user_id = "u1", .start_time = "t0"}),
     {"user_id", "start_time"}},
    {"sessionUpdateNameOnly", encodePayload(WorkSessionUpdatePayload{.name = "Renamed"}), {"name"}},
    {"sessionUpdateEnd",
     encodePayload(WorkSessionUpdatePayload{.end_time = "t1", .duration_seconds = 1500}),
     {"end_time", "duration_seconds"}},
    {"sessionTaskInsert",
     encodePayload(WorkSessionTaskInsertPayload{
         .work_session_id = "s1", .item_id = "i1", .duration_seconds = 60, .completed_at = "t1"}),
     {"work_session_id", "item_id", "duration_seconds", "completed_at"}},
    {"distractionInsertOpen",
     encodePayload(
         WorkSessionDistractionInsertPayload{.work_session_id = "s1", .description = "Idle", .timestamp_seconds = 90}),
     {"work_session_id", "description", "timestamp_seconds"}},
    {"distractionInsertClosed",
     encodePayload(WorkSessionDistractionInsertPayload{
         .work_session_id = "s1", .description = "Idle", .timestamp_seconds = 90, .duration_seconds = 30}),
     {"work_session_id", "description", "timestamp_seconds", "duration_seconds"}},
    {"distractionUpdate",
     encodePayload(WorkSessionDistractionUpdatePayload{.duration_seconds = 0}),
     {"duration_seconds"}},
    {"notificationInsert",
     encodePayload(
         WorkSessionNotificationInsertPayload{.work_session_id = "s1", .message = "m", .timestamp_seconds = 60}),
     {"work_session_id", "message", "timestamp_seconds"}},
    {"displayNameUpdate", encodePayload(ProfileDisplayNameUpdatePayload{.display_name = ""}), {"display_name"}},
    {"timezoneUpdate", encodePayload(ProfileTimezoneUpdatePayload{.timezone = "Europe/Berlin"}), {"timezone"}},
    {"connectedAppsUpdate", encodePayload(ConnectedAppsUpdatePayload{.connected_apps = "both"}), {"connected_apps"}},
};

// Names each test after its row, as in Payloads/PayloadKeys.writesExactlyThePresentFields/toggle,
// instead of by its index. A row added to the table becomes a test without further changes.
INSTANTIATE_TEST_SUITE_P(Payloads, PayloadKeys, testing::ValuesIn(keysCases),
                         [](const testing::TestParamInfo<KeysCase> &info) { return info.param.name; });

// The digits are looked for in the raw bytes, the other values after parsing, so that the check
// does not depend on spacing, key order or the way characters are escaped.
TEST(PayloadValues, writeTheirJsonTypesExactly)
{
    // 2^53 is 9007199254740992, and one more is the first whole number a double cannot hold. Had
    // the value passed through a double, it would end in 992 instead of 993.
    const QByteArray body = encodePayloadBody(ItemInsertPayload{.user_id = "u1",
                                                                .type = "task",
                                                                .name = "Ünïcode \"quoted\"",
                                                                .complete = false,
                                                                .priority = 5,
                                                                .urgency_score = 0,
                                                                .sort_index = (qint64(1) << 53) + 1,
                                                                .recurring = false,
                                                                .consistency_days = QList<qint64>{0, 6}});
    // Integers beyond a double's precision are written digit for digit.
    EXPECT_TRUE(body.contains("\"sort_index\":9007199254740993")) << body.constData();

    // A body that does not parse gives an empty object here, so the checks below fail rather than
    // pass unnoticed.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    // The quotes inside the name would end the JSON string early if they were not escaped; the
    // text must come back unchanged.
    EXPECT_EQ(object["name"].toString(), QStringLiteral("Ünïcode \"quoted\""));
    // Asks for the type, because toBool() also answers false for a missing key or a string and so
    // could not tell them from a real false.
    EXPECT_TRUE(object["complete"].isBool());
    // toInteger() falls back to 0 for anything that is not a number, so a 5 written as a string
    // would fail here.
    EXPECT_EQ(object["priority"].toInteger(), 5);
    // Order counts in this comparison, unlike in the key sets.
    EXPECT_EQ(object["consistency_days"].toArray(), (QJsonArray{0, 6}));
    // Compares the value itself: a missing key reads as undefined, which is not equal to false.
    EXPECT_EQ(object["recurring"], QJsonValue(false));
}

// Each clearable column is null exactly when its edit clears it.
TEST(PayloadClears, writeNullOnlyForTheFieldsAnEditClears)
{
    // Mixes the states an edit can have: set to a value, cleared, kept by an explicit keep(), and
    // not mentioned at all, as with type and priority.
    const QJsonObject item = encodePayload(ItemUpdatePayload{.name = "n",
                                                             .description = FieldEdit<QString>::clear(),
                                                             .notes = FieldEdit<QString>::clear(),
                                                             .expected_time = FieldEdit<qint64>::clear(),
                                                             .project_id = "p2",
                                                             .calendar_day_id = FieldEdit<QString>::keep()});
    // Comparing the whole object also proves what is absent: calendar_day_id, kept explicitly,
    // must leave no key, just like the fields never named.
    EXPECT_EQ(item,
              (QJsonObject{{"name", "n"},
                           {"description", QJsonValue::Null},
                           {"notes", QJsonValue::Null},
                           {"expected_time", QJsonValue::Null},
                           {"project_id", "p2"}}));

    // Here timeline is set between cleared neighbours, and color_index shows that a number column
    // clears to null too, not to 0.
    const QJsonObject project = encodePayload(ProjectUpdatePayload{.description = FieldEdit<QString>::clear(),
                                                                   .goal = FieldEdit<QString>::clear(),
                                                                   .timeline = "t",
                                                                   .start_date = FieldEdit<QString>::clear(),
                                                                   .end_date = FieldEdit<QString>::clear(),
                                                                   .color_index = FieldEdit<qint64>::clear()});
    EXPECT_EQ(project,
              (QJsonObject{{"description", QJsonValue::Null},
                           {"goal", QJsonValue::Null},
                           {"timeline", "t"},
                           {"start_date", QJsonValue::Null},
                           {"end_date", QJsonValue::Null},
                           {"color_index", QJsonValue::Null}}));
    // The comparison above works on values in memory; this one looks at the text as written. Five
    // fields are cleared (description, goal, start_date, end_date and color_index), and neither
    // the remaining value "t" nor any key contains the word, so the count must be 5.
    EXPECT_EQ(QJsonDocument(project).toJson(QJsonDocument::Compact).count("null"), 5);
}

} // namespace
