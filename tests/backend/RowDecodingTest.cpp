/*
 * These tests feed JSON text to decodeRows(), decodeRow() and decodeItems() and check both the
 * decoded values and the errors. One bad row fails the whole response, and the error gives the row
 * index, or -1 when no list row is to blame, and the key at fault, with a dot for nested keys.
 * Items can be read in two ways, through ItemRecord and makeItem() or directly with decodeItems(),
 * and several tests run both on the same bytes to hold them to the same result. Rows are mostly
 * built as QJsonObject and written by toBytes(), which can also insert number texts that Qt would
 * not write.
 */
#include "backend/rows/HabitRows.h"
#include "backend/rows/ItemConversion.h"
#include "backend/rows/ItemRows.h"
#include "backend/rows/ProfileRows.h"
#include "backend/rows/RowCodec.h"
#include "backend/rows/WorkSessionRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace wenu;

namespace {

// Marks a value to be replaced by raw JSON text that QJsonDocument cannot write
// (5.0, integers beyond 2^53).
QJsonValue raw(const char *text)
{
    // The marker holds no character that JSON escapes, so toBytes() finds it again unchanged in
    // the written text.
    return QStringLiteral("@raw:%1@").arg(QLatin1String(text));
}

// Writes an array or an object and then swaps each marker, including its quotes, for the bare text
// inside it.
QByteArray toBytes(const QJsonValue &json)
{
    QByteArray bytes = json.isArray() ? QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact)
                                      : QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    qsizetype start;
    // The opening part is 6 bytes long and the closing part 2. For "@raw:5.0@" at position 0, end
    // is 9, mid(6, 3) gives 5.0, and 11 bytes are replaced. Each pass removes one marker, so the
    // loop ends.
    while ((start = bytes.indexOf("\"@raw:")) >= 0) {
        const qsizetype end = bytes.indexOf("@\"", start);
        bytes.replace(start, end + 2 - start, bytes.mid(start + 6, end - start - 6));
    }
    return bytes;
}

// A valid row that cases then damage or extend. Some optional columns are null and others, such as
// sort_index, are left out, so both forms of absence are already covered by the untouched rows.
QJsonObject itemRow(const QString &id)
{
    return QJsonObject{
        {"id", id},
        {"user_id", "9f1c2d3e-0000-4000-8000-000000000001"},
        {"type", "task"},
        {"project_id", QJsonValue::Null},
        {"calendar_day_id", QJsonValue::Null},
        {"name", "Write the report"},
        {"description", QJsonValue::Null},
        {"notes", QJsonValue::Null},
        {"complete", false},
        {"priority", 5},
        {"created_at", "2026-03-03T09:30:00.123456+00:00"},
        {"calendar_days", QJsonValue::Null},
        {"projects", QJsonValue::Null},
    };
}

// Three rows, the middle one changed by edit.
Decoded<QList<ItemRecord>> decodeWithMiddleRow(const std::function<void(QJsonObject &)> &edit)
{
    // The neighbours stay valid, so an error must name row 1, and a decoder that skipped bad rows
    // would return two records instead of failing.
    QJsonObject middle = itemRow("b");
    edit(middle);
    return decodeRows<ItemRecord>(toBytes(QJsonArray{itemRow("a"), middle, itemRow("c")}));
}

// One change to a valid row and the key the error must then name.
struct StrictCase
{
    const char *name;
    std::function<void(QJsonObject &)> edit;
    const char *failingKey; // nullptr: the response decodes
};

class StrictItemReading : public testing::TestWithParam<StrictCase>
{
};

TEST_P(StrictItemReading, failsTheWholeResponseOrDecodesIt)
{
    const StrictCase &c = GetParam();
    const Decoded<QList<ItemRecord>> decoded = decodeWithMiddleRow(c.edit);
    // In the cases that must decode, the count of 3 shows that no row was dropped on the way.
    if (!c.failingKey) {
        ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
        EXPECT_EQ(decoded.value().size(), 3);
        return;
    }
    ASSERT_FALSE(decoded.ok());
    // Rows are counted from 0, so the edited middle row is 1.
    EXPECT_EQ(decoded.error().row, 1);
    EXPECT_EQ(decoded.error().key, QLatin1String(c.failingKey));
    EXPECT_TRUE(decoded.error().message.contains(QLatin1String(c.failingKey))) << decoded.error().message.toStdString();
}

// The first group must fail and the second, with nullptr, must decode. Values are not converted
// between types: "5" is no integer and "false" no flag. 9223372036854775808 is one more than a
// signed 64-bit integer can hold. The array has to stay above the instantiation that reads it,
// because both are initialized in file order.
const StrictCase strictCases[] = {
    {"missingRequired", [](QJsonObject &r) { r.remove("complete"); }, "complete"},
    {"nullRequired", [](QJsonObject &r) { r["complete"] = QJsonValue::Null; }, "complete"},
    {"textForFlag", [](QJsonObject &r) { r["complete"] = "false"; }, "complete"},
    {"numberForText", [](QJsonObject &r) { r["id"] = 42; }, "id"},
    {"missingCreatedAt", [](QJsonObject &r) { r.remove("created_at"); }, "created_at"},
    {"textForInteger", [](QJsonObject &r) { r["priority"] = "5"; }, "priority"},
    {"fractionForInteger", [](QJsonObject &r) { r["priority"] = 5.5; }, "priority"},
    {"integerBeyond64Bits", [](QJsonObject &r) { r["sort_index"] = raw("9223372036854775808"); }, "sort_index"},
    {"hugeInteger", [](QJsonObject &r) { r["sort_index"] = raw("123456789012345678901234567890"); }, "sort_index"},
    {"flagForInteger", [](QJsonObject &r) { r["expected_time"] = true; }, "expected_time"},
    {"textInWeekdays",
     [](QJsonObject &r) {
         // One wrong element is enough to fail the column, and the error names the column, not the
         // position in the list.
         r["consistency_days"] = QJsonArray{1, "2"};
     },
     "consistency_days"},
    {"fractionInWeekdays",
     [](QJsonObject &r) {
         r["consistency_days"] = QJsonArray{1, 2.5};
     },
     "consistency_days"},
    {"objectForWeekdays", [](QJsonObject &r) { r["consistency_days"] = QJsonObject{}; }, "consistency_days"},
    {"listForRelation", [](QJsonObject &r) { r["calendar_days"] = QJsonArray{}; }, "calendar_days"},
    {"textForRelation", [](QJsonObject &r) { r["projects"] = "Website"; }, "projects"},
    {"wrongTypeInsideRelation",
     [](QJsonObject &r) {
         // The relation itself is a proper object, so the error gives the path to the key inside
         // it.
         r["calendar_days"] = QJsonObject{{"date", 20260301}};
     },
     "calendar_days.date"},

    {"nullOptionalAndMissingOptional",
     [](QJsonObject &r) {
         // Null and a missing key are both accepted for an optional column, while the same two
         // edits on complete fail above.
         r["priority"] = QJsonValue::Null;
         r.remove("sort_index");
     },
     nullptr},
    {"wholeNumberWithFraction", [](QJsonObject &r) { r["priority"] = raw("5.0"); }, nullptr},
    {"largest64BitIntegers",
     [](QJsonObject &r) {
         // These are the two ends of the signed 64-bit range, and both must be read without
         // passing through a double, which could not hold the upper one exactly.
         r["sort_index"] = raw("9223372036854775807");
         r["urgency_score"] = raw("-9223372036854775808");
     },
     nullptr},
    {"unknownColumns",
     [](QJsonObject &r) {
         // Columns the record does not know are ignored whatever their type. The nested value must
         // be skipped as a whole, or its inner parts would be taken for the row's own keys.
         r["energy_level"] = QJsonObject{{"nested", QJsonArray{1, "two", QJsonValue::Null, QJsonObject{}}}};
         r["tags"] = QJsonArray{"a", "b"};
         r["complete"] = true; // after the unknown keys, still read
     },
     nullptr},
    {"emptyRelationObjects",
     [](QJsonObject &r) {
         // An embedded object may lack its only column or hold null there; for items this is not
         // an error.
         r["calendar_days"] = QJsonObject{};
         r["projects"] = QJsonObject{{"name", QJsonValue::Null}};
     },
     nullptr},
};

// decodeItems() reads without building the records; it must fail exactly where
// they fail and otherwise give what makeItem() gives.
TEST_P(StrictItemReading, decodeItemsFailsAndSucceedsAsTheRecordsDo)
{
    QJsonObject middle = itemRow("b");
    GetParam().edit(middle);
    const QByteArray json = toBytes(QJsonArray{itemRow("a"), middle, itemRow("c")});
    const Decoded<QList<ItemRecord>> records = decodeRows<ItemRecord>(json);
    const Decoded<QList<Item>> items = decodeItems(json);
    // Checked first because only one side of each result, value or error, may be read afterwards.
    ASSERT_EQ(items.ok(), records.ok());
    if (!items.ok()) {
        // The whole error is compared, so row, key and message must agree and not just the fact of
        // failing.
        EXPECT_EQ(items.error(), records.error());
        return;
    }
    QList<Item> expected;
    for (const ItemRecord &record : records.value())
        expected.append(makeItem(record));
    EXPECT_EQ(items.value(), expected);
}

// Creates one run per case for each TEST_P of the fixture, so the record test and the
// decodeItems() test both cover the full table.
INSTANTIATE_TEST_SUITE_P(Rules, StrictItemReading, testing::ValuesIn(strictCases),
                         [](const testing::TestParamInfo<StrictCase> &info) { return info.param.name; });

TEST(ItemRowReading, readsEveryColumnAndTheEmbeddedRelations)
{
    const QByteArray json = R"([{
        "id": "3e9a", "user_id": "u1", "type": "recurring", "project_id": "p1",
        "calendar_day_id": "d1", "name": "Stretch \"daily\" \u00e9", "description": "desc",
        "notes": "notes", "complete": true, "priority": 8, "urgency_score": 2,
        "urgency_reason": "soon", "due_date": "2026-03-04", "sort_index": 20000,
        "expected_time": 15, "recurring": true, "consistency_days": [0, 6],
        "parent_recurring_id": "r1", "parent_item_id": "i1",
        "created_at": "2026-03-03T09:30:00+00:00", "updated_at": "2026-03-03T10:00:00.5+00:00",
        "calendar_days": {"date": "2026-03-03"}, "projects": {"name": "Website"}
    }])";
    const Decoded<QList<ItemRecord>> decoded = decodeRows<ItemRecord>(json);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    ASSERT_EQ(decoded.value().size(), 1);
    // Designated initializers must follow the order in which ItemRecord declares its fields.
    // Timestamps are expected as the text that was sent, since this record does not parse them.
    const ItemRecord expected{
        .id = "3e9a",
        .user_id = "u1",
        .type = "recurring",
        .project_id = "p1",
        .calendar_day_id = "d1",
        .name = QStringLiteral("Stretch \"daily\" é"),
        .description = "desc",
        .notes = "notes",
        .complete = true,
        .priority = 8,
        .urgency_score = 2,
        .urgency_reason = "soon",
        .due_date = "2026-03-04",
        .sort_index = 20000,
        .expected_time = 15,
        .recurring = true,
        .consistency_days = QList<qint64>{0, 6},
        .parent_recurring_id = "r1",
        .parent_item_id = "i1",
        .created_at = "2026-03-03T09:30:00+00:00",
        .updated_at = "2026-03-03T10:00:00.5+00:00",
        .calendar_days = CalendarDayRelation{.date = "2026-03-03"},
        .projects = ProjectRelation{.name = "Website"},
    };
    EXPECT_EQ(decoded.value().front(), expected);
}

// An empty object gives a relation without a date, which is different from having no relation.
// Null and a missing key both give nullopt.
TEST(ItemRowReading, relationObjectNullOrAbsent)
{
    struct Case
    {
        QJsonValue calendarDays;
        std::optional<CalendarDayRelation> expected;
    };
    const Case cases[] = {
        {QJsonObject{{"date", "2026-03-01"}}, CalendarDayRelation{.date = "2026-03-01"}},
        {QJsonObject{}, CalendarDayRelation{}},
        {QJsonValue::Null, std::nullopt},
        {QJsonValue::Undefined, std::nullopt}, // key left out
    };
    for (const Case &c : cases) {
        QJsonObject row = itemRow("a");
        // itemRow() sets this key to null, so it must be removed first; otherwise the case with
        // the key left out would only repeat the null case.
        row.remove("calendar_days");
        if (!c.calendarDays.isUndefined())
            row["calendar_days"] = c.calendarDays;
        const Decoded<ItemRecord> decoded = decodeRow<ItemRecord>(toBytes(row));
        ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
        EXPECT_EQ(decoded.value().calendar_days, c.expected);
    }
}

TEST(ItemRowReading, decodeItemsRejectsTheDocumentsTheRecordsReject)
{
    const std::string row = toBytes(itemRow("a")).toStdString();
    // The valid row alone is refused because the response must be a list. The entries with a
    // second [] or an x after the list show that the decoder reads on to the end of the text and
    // does not stop at the closing bracket.
    const std::string documents[] = {
        "",
        "[",
        "{}",
        row,
        "[1]",
        "[" + row + ", null]",
        "[" + row + "] []",
        "[" + row + "] x",
        // An escape JSON does not know, in a kept column and in one an item drops.
        R"([{"id":"a\q","user_id":"u","type":"task","name":"n","complete":false,"created_at":"x"}])",
        R"([{"id":"a","user_id":"u","type":"task","name":"n","notes":"\q","complete":false,"created_at":"x"}])",
    };
    for (const std::string &document : documents) {
        const QByteArray json = QByteArray::fromStdString(document);
        const Decoded<QList<ItemRecord>> records = decodeRows<ItemRecord>(json);
        const Decoded<QList<Item>> items = decodeItems(json);
        ASSERT_FALSE(records.ok()) << document;
        ASSERT_FALSE(items.ok()) << document;
        // The error must be the same even for the column that Item does not keep, so decodeItems()
        // cannot skip such a text unchecked.
        EXPECT_EQ(items.error(), records.error()) << document;
    }
}

// The name is pasted into the JSON as raw text, which gives control over escapes and spacing that
// QJsonDocument would normalize.
TEST(ItemRowReading, textsWithAndWithoutEscapesReadTheSameThroughRecordsAndItems)
{
    struct Case
    {
        const char *token; // the name's JSON text, with what follows it up to the comma
        QString expected;
    };
    const Case cases[] = {
        {R"("plain")", QStringLiteral("plain")},
        {R"("")", QString()},
        {"\"caf\xc3\xa9 \xe2\x9c\x93\"", QStringLiteral("caf\u00e9 \u2713")},
        {R"("say \"hi\"")", QStringLiteral("say \"hi\"")},
        {R"("ends in \\")", QStringLiteral("ends in \\")},
        {R"("caf\u00e9\n")", QStringLiteral("caf\u00e9\n")},
        {"\"spaced\" \t\r\n ", QStringLiteral("spaced")},
        {R"("a \\" )", QStringLiteral("a \\")},
    };
    for (const Case &c : cases) {
        const QByteArray json = QByteArrayLiteral(R"([{"id":"a","user_id":"u","type":"task","name":)") + c.token
            + R"(,"complete":false,"created_at":"2026-03-03T09:30:00+00:00"}])";
        const Decoded<QList<ItemRecord>> records = decodeRows<ItemRecord>(json);
        const Decoded<QList<Item>> items = decodeItems(json);
        ASSERT_TRUE(records.ok()) << json.constData();
        ASSERT_TRUE(items.ok()) << json.constData();
        EXPECT_EQ(records.value().front().name, c.expected) << json.constData();
        EXPECT_EQ(items.value().front().name, c.expected) << json.constData();
        // The id stands before the name, so this checks that an awkward name does not disturb a
        // neighbouring column.
        EXPECT_EQ(items.value().front().id, QStringLiteral("a")) << json.constData();
    }
}

TEST(HabitLogReading, createdAtIsATimestampAndTheDayMustCarryItsDate)
{
    // Builds a list with one log, so a case can vary the timestamp and the embedded day while the
    // rest stays valid.
    const auto log = [](const QJsonValue &createdAt, const QJsonValue &calendarDays) {
        return toBytes(QJsonArray{QJsonObject{{"id", "l1"},
                                              {"habit_id", "h1"},
                                              {"calendar_day_id", "d1"},
                                              {"value", 1},
                                              {"created_at", createdAt},
                                              {"calendar_days", calendarDays}}});
    };
    const QJsonObject day{{"date", "2025-03-14"}};

    const auto whole = decodeRows<HabitLogWithDateRecord>(log("2025-03-14T08:30:00Z", day));
    ASSERT_TRUE(whole.ok()) << whole.error().message.toStdString();
    EXPECT_EQ(whole.value().front().created_at, QDateTime(QDate(2025, 3, 14), QTime(8, 30), Qt::UTC));
    EXPECT_EQ(whole.value().front().calendar_days->date, QStringLiteral("2025-03-14"));

    // The fraction .250 must arrive as 250 milliseconds. A null relation is allowed, although an
    // object without a date is not.
    const auto fraction = decodeRows<HabitLogWithDateRecord>(log("2025-03-14T08:30:00.250Z", QJsonValue::Null));
    ASSERT_TRUE(fraction.ok()) << fraction.error().message.toStdString();
    EXPECT_EQ(fraction.value().front().created_at, QDateTime(QDate(2025, 3, 14), QTime(8, 30, 0, 250), Qt::UTC));
    EXPECT_FALSE(fraction.value().front().calendar_days.has_value());

    struct Failure
    {
        QByteArray json;
        const char *key;
    };
    // The first two are no timestamps: one is a word, the other a number. In the last two the day
    // is present but has no usable date, which fails here, whereas an item's empty calendar_days
    // object is accepted.
    const Failure failures[] = {
        {log("yesterday", day), "created_at"},
        {log(1741941000, day), "created_at"},
        {log("2025-03-14T08:30:00Z", QJsonObject{}), "calendar_days.date"},
        {log("2025-03-14T08:30:00Z", QJsonObject{{"date", QJsonValue::Null}}), "calendar_days.date"},
    };
    for (const Failure &f : failures) {
        const auto decoded = decodeRows<HabitLogWithDateRecord>(f.json);
        ASSERT_FALSE(decoded.ok()) << f.json.constData();
        EXPECT_EQ(decoded.error().key, QLatin1String(f.key));
    }
}

TEST(SessionTaskReading, theJoinedRowReadsThePlainColumnsAndItsItem)
{
    const QByteArray row = R"({"id":"t1","work_session_id":"s1","item_id":"i1","duration_seconds":90,
        "completed_at":"2026-03-03T09:30:00Z","created_at":"2026-03-03T09:31:00Z","items":{"name":"Write"}})";
    // The same bytes are read as both types. The plain record ignores items as an unknown column,
    // and the cast to the base class compares just the columns the two share.
    const Decoded<WorkSessionTaskJoinedRecord> joined = decodeRow<WorkSessionTaskJoinedRecord>(row);
    ASSERT_TRUE(joined.ok()) << joined.error().message.toStdString();
    const Decoded<WorkSessionTaskRecord> plain = decodeRow<WorkSessionTaskRecord>(row);
    ASSERT_TRUE(plain.ok()) << plain.error().message.toStdString();
    EXPECT_EQ(static_cast<const WorkSessionTaskRecord &>(joined.value()), plain.value());
    EXPECT_EQ(plain.value().duration_seconds, 90);
    EXPECT_EQ(joined.value().items, ItemNameRelation{.name = "Write"});

    // The error names a column of the base record, so the joined type enforces its required
    // columns as well.
    const auto missing = decodeRow<WorkSessionTaskJoinedRecord>(R"({"id":"t1","items":null})");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().key, QStringLiteral("work_session_id"));
}

// These records have a single optional column, so even an empty object decodes; only a value of
// the wrong type is an error.
TEST(SingleRowReading, profileColumnsReadNullAndMissingAsAbsent)
{
    EXPECT_EQ(decodeRow<ConnectedAppsResponse>(R"({"connected_apps":"both"})").value().connectedApps,
              QStringLiteral("both"));
    EXPECT_EQ(decodeRow<ConnectedAppsResponse>(R"({"connected_apps":null})").value().connectedApps, std::nullopt);
    EXPECT_EQ(decodeRow<ConnectedAppsResponse>("{}").value().connectedApps, std::nullopt);
    EXPECT_EQ(decodeRow<ProfileDisplayNameRecord>(R"({"display_name":null})").value().display_name, std::nullopt);
    EXPECT_EQ(decodeRow<ProfileTimezoneRecord>(R"({"timezone":"Europe/Berlin"})").value().timezone,
              QStringLiteral("Europe/Berlin"));

    const auto wrongType = decodeRow<ProfileDisplayNameRecord>(R"({"display_name":7})");
    ASSERT_FALSE(wrongType.ok());
    // A single object has no position in a list, so the row is -1.
    EXPECT_EQ(wrongType.error().row, -1);
    EXPECT_EQ(wrongType.error().key, QStringLiteral("display_name"));
}

// A document that is broken or of the wrong kind as a whole reports row -1. An element that is not
// an object reports its own index, so null after one good row gives 1.
TEST(ResponseReading, rejectsDocumentsOfTheWrongShape)
{
    struct Case
    {
        const char *json;
        bool list; // decodeRows, else decodeRow
        qsizetype row;
    };
    const Case cases[] = {
        {"", true, -1},
        {"[", true, -1},
        {R"({"display_name":"x"})", true, -1},
        {"[1]", true, 0},
        {R"([{"display_name":"x"}, null])", true, 1},
        {"[] []", true, -1},
        {"[]", false, -1},
        {R"({"display_name":"x"} x)", false, -1},
        {R"({"display_name":"x")", false, -1},
    };
    for (const Case &c : cases) {
        const QByteArray json(c.json);
        // Both decoders run on each text, but only the one chosen by list is checked; the other
        // may well succeed.
        const auto list = decodeRows<ProfileDisplayNameRecord>(json);
        const auto single = decodeRow<ProfileDisplayNameRecord>(json);
        ASSERT_FALSE(c.list ? list.ok() : single.ok()) << c.json;
        const DecodingError error = c.list ? list.error() : single.error();
        EXPECT_EQ(error.row, c.row) << c.json;
        EXPECT_TRUE(error.message.startsWith(QLatin1String("Could not decode"))) << c.json;
    }
    // An empty list is a valid response, and whitespace around and inside it is allowed.
    EXPECT_TRUE(decodeRows<ProfileDisplayNameRecord>(" [ ] ").ok());
}

} // namespace
