// The JSON forms of the value types: round trips, strict reading, absent versus null.

#include "model/Habit.h"
#include "model/IsoDateTime.h"
#include "model/Item.h"
#include "model/Note.h"
#include "model/Profile.h"
#include "model/Project.h"
#include "model/WorkSession.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <QSet>

using namespace wenu;

namespace {

QDateTime at(const char *iso)
{
    // Meant for fixed texts in this test: one that does not parse leaves nothing to dereference.
    return *parseIsoDateTime(QString::fromLatin1(iso));
}

QJsonObject parseObject(const char *text)
{
    // Text that is not valid JSON gives an empty object rather than an error, so a typo in a
    // literal shows up as a missing key.
    return QJsonDocument::fromJson(text).object();
}

// For every type: a value with every optional field present and one with all of them absent.
template <typename T>
struct Samples;

// The generic tests get their key lists from these samples: a key written for minimal() is treated
// as required, and a key that appears for full() alone as optional. A new optional field must
// therefore be filled in full() and left out of minimal(), or it lands in the wrong group.
template <>
struct Samples<Item>
{
    static Item full()
    {
        // Values follow the declaration order of the struct, so moving a field there means moving
        // it here too. The milliseconds in the creation time check that they survive the text
        // form.
        return {"5f0c",
                "user-1",
                "Write report",
                QString("notes"),
                ItemType::recurring,
                QString("Thesis"),
                QString("p-1"),
                45,
                true,
                at("2026-03-03T09:30:00.123Z"),
                at("2026-03-02T23:00:00Z"),
                Priority::high,
                20000,
                true,
                {0, 6},
                QString("r-1"),
                QString("i-0"),
                QString("Parent")};
    }
    static Item minimal()
    {
        // With every optional absent, the keys written from this value are those an item cannot be
        // read without.
        return {"5f0c",       "local",          "Write report", std::nullopt, ItemType::task,
                std::nullopt, std::nullopt,     std::nullopt,   false,        at("2026-03-03T09:30:00Z"),
                std::nullopt, Priority::medium, std::nullopt,   false,        {},
                std::nullopt, std::nullopt,     std::nullopt};
    }
};

template <>
struct Samples<ItemInput>
{
    static ItemInput full()
    {
        // The description is an empty text, which is a value to set and must not turn into a
        // clear. The date has an offset and equals 23:00 UTC on 3 March; the round trip has to
        // keep the instant, not the offset.
        return {"Call",         QString(""), ItemType::event, QString("Home"),
                QString("p-2"), 15,          Priority::low,   at("2026-03-04T00:00:00+01:00"),
                true,           {1, 3, 5},   QString("i-9")};
    }
    static ItemInput minimal()
    {
        // Here nullopt leaves the clearable fields at keep, so they are omitted from the JSON
        // instead of being written as null.
        return {"Call",           std::nullopt, ItemType::task, std::nullopt, std::nullopt, std::nullopt,
                Priority::medium, std::nullopt, false,          {},           std::nullopt};
    }
};

template <>
struct Samples<Project>
{
    static Project full()
    {
        // The colour index is negative, so a reader that took only non-negative numbers would fail
        // the round trip.
        return {"p-1",
                "Thesis",
                QString("d"),
                ProjectStatus::paused,
                true,
                QString("goal"),
                QString("Q2"),
                at("2026-03-03T00:00:00Z"),
                at("2026-04-12T00:00:00Z"),
                -7};
    }
    static Project minimal()
    {
        return {"p-1",        "Thesis",     std::nullopt, ProjectStatus::active, false,
                std::nullopt, std::nullopt, std::nullopt, std::nullopt,          std::nullopt};
    }
};

template <>
struct Samples<ProjectInput>
{
    static ProjectInput full()
    {
        // completed is present but false, which must be written and must not be confused with
        // absent.
        return {"Thesis",
                QString("d"),
                ProjectStatus::done,
                false,
                QString("goal"),
                QString("Q2"),
                at("2026-03-03T00:00:00Z"),
                at("2026-04-12T00:00:00Z"),
                3};
    }
    static ProjectInput minimal()
    {
        // completed is absent here as well, unlike in Project, where a plain bool takes its place.
        return {"Thesis",     std::nullopt, ProjectStatus::active, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt,          std::nullopt};
    }
};

template <>
struct Samples<Habit>
{
    static Habit full()
    {
        // Three weekdays and a target of 3 agree, but nothing in the reading tests relies on that.
        return {"h-1",          "user-1",          "Run",     QString("5k"), 3, at("2026-01-01T07:00:00Z"),
                QString("p-1"), QString("Health"), {1, 3, 5}, true};
    }
    static Habit minimal()
    {
        return {"h-1",        "user-1",     "Run", std::nullopt, 0, at("2026-01-01T07:00:00Z"),
                std::nullopt, std::nullopt, {},    false};
    }
};

template <>
struct Samples<HabitLog>
{
    // The second date is the optional one; minimal() leaves it out and keeps the first.
    static HabitLog full() { return {"l-1", "h-1", 2, at("2026-03-03T18:00:00Z"), at("2026-03-02T23:00:00Z")}; }
    static HabitLog minimal() { return {"l-1", "h-1", 1, at("2026-03-03T18:00:00Z"), std::nullopt}; }
};

template <>
struct Samples<HabitInput>
{
    static HabitInput full() { return {"Run", QString("5k"), 2, QString("p-1"), {0, 6}, true}; }
    // No weekdays and a target of 0 are plain values, not absent ones.
    static HabitInput minimal() { return {"Run", std::nullopt, 0, std::nullopt, {}, false}; }
};

template <>
struct Samples<Note>
{
    static Note full()
    {
        return {
            "n-1",          "user-1",         "Idea", "Body", at("2026-03-03T09:00:00Z"), at("2026-03-03T10:00:00Z"),
            QString("p-1"), QString("Thesis")};
    }
    static Note minimal()
    {
        // An empty body is still a present text, so its key counts as required.
        return {"n-1", "user-1", "Idea", "", at("2026-03-03T09:00:00Z"), std::nullopt, std::nullopt, std::nullopt};
    }
};

template <>
struct Samples<WorkSession>
{
    static WorkSession full()
    {
        // 5400 seconds match the hour and a half between start and end. One time has half a
        // second, which tests a short fraction.
        return {"s-1",
                "user-1",
                QString("Deep work"),
                at("2026-03-03T09:00:00Z"),
                at("2026-03-03T10:30:00Z"),
                5400,
                at("2026-03-03T09:00:00.5Z"),
                at("2026-03-03T10:30:00Z")};
    }
    static WorkSession minimal()
    {
        // This is a session still running: no end, no duration and no title.
        return {"s-1",
                "user-1",
                std::nullopt,
                at("2026-03-03T09:00:00Z"),
                std::nullopt,
                std::nullopt,
                at("2026-03-03T09:00:00Z"),
                std::nullopt};
    }
};

template <>
struct Samples<WorkSessionTask>
{
    static WorkSessionTask full()
    {
        return {
            "t-1", "s-1", "i-1", 600, at("2026-03-03T09:10:00Z"), at("2026-03-03T09:10:00Z"), QString("Write report")};
    }
    static WorkSessionTask minimal()
    {
        // Zero is a valid offset and must be written, not dropped as if it were a default.
        return {"t-1", "s-1", "i-1", 0, at("2026-03-03T09:10:00Z"), at("2026-03-03T09:10:00Z"), std::nullopt};
    }
};

template <>
struct Samples<WorkSessionDistraction>
{
    static WorkSessionDistraction full()
    {
        return {"d-1", "s-1", "Using YouTube", 120, 35, at("2026-03-03T09:02:00Z")};
    }
    static WorkSessionDistraction minimal()
    {
        // No duration means the distraction is still open; the zero before it is the offset and
        // stays present.
        return {"d-1", "s-1", "Idle", 0, std::nullopt, at("2026-03-03T09:02:00Z")};
    }
};

template <>
struct Samples<WorkSessionNotification>
{
    static WorkSessionNotification full() { return {"m-1", "s-1", "One hour in", 3600, at("2026-03-03T10:00:00Z")}; }
    // This type has no optional field, so both samples are the same and the test of optional keys
    // skips each of its keys.
    static WorkSessionNotification minimal() { return full(); }
};

template <>
struct Samples<Profile>
{
    // The half second shows that worked time is read as a fractional number.
    static Profile full() { return {"Ada", 3600.5}; }
    // An empty name and zero seconds are still written, so both keys are tested as required.
    static Profile minimal() { return {"", 0}; }
};

// A value of another JSON type than `value`'s.
QJsonValue otherType(const QJsonValue &value)
{
    // A text becomes a number, and a number, bool or array becomes the text "7". That text looks
    // numeric on purpose useful here: a reader that converted it would be caught.
    return value.isString() ? QJsonValue(7) : QJsonValue("7");
}

// Text form through a real document, as a peer would send it.
QJsonObject throughText(const QJsonObject &object)
{
    // Going through text makes numbers and strings take their serialised form, which comparing the
    // objects directly would not test.
    return QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).object();
}

// The fields an input can clear: there null reads as an outright clear, not as absent.
template <typename T>
QSet<QString> clearableKeys()
{
    // A field that becomes clearable must be added to this list, or the test of optional keys
    // would expect its null to read as absent.
    if constexpr (std::is_same_v<T, ItemInput>)
        return {"description", "projectName", "projectId", "expectedMinutes"};
    if constexpr (std::is_same_v<T, ProjectInput>)
        return {"description", "goal", "timeline", "startDate", "endDate", "colorIndex"};
    // For types that are not inputs nothing can be cleared, so null and missing mean the same.
    return {};
}

template <typename T>
class JsonFormTest : public ::testing::Test
{
protected:
    // Types without equality are compared through their written form.
    static void expectSame(const std::optional<T> &read, const T &expected)
    {
        // A failed assertion leaves this helper but not the test that called it, so callers carry
        // on with their next check.
        ASSERT_TRUE(read.has_value());
        if constexpr (std::equality_comparable<T>) {
            EXPECT_TRUE(*read == expected);
        }
        // Done for comparable types too, so a field that equality overlooked but the JSON form
        // writes is still compared.
        EXPECT_EQ(toJson(*read), toJson(expected));
    }
};

using JsonTypes =
    ::testing::Types<Item, ItemInput, Project, ProjectInput, Habit, HabitLog, HabitInput, Note, WorkSession,
                     WorkSessionTask, WorkSessionDistraction, WorkSessionNotification, Profile>;
// Each TYPED_TEST below runs once per type in the list, and each type needs its own Samples
// specialisation to compile.
TYPED_TEST_SUITE(JsonFormTest, JsonTypes);

TYPED_TEST(JsonFormTest, RoundTripsFullAndMinimalValues)
{
    for (const TypeParam &value : {Samples<TypeParam>::full(), Samples<TypeParam>::minimal()}) {
        QString error;
        // The this-> is required because the fixture depends on TypeParam, so its members are not
        // found by plain name. Evaluating fromJson() here also means that error is filled before
        // the next line looks at it.
        this->expectSame(fromJson<TypeParam>(throughText(toJson(value)), &error), value);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TYPED_TEST(JsonFormTest, WritesNoNullAndOmitsAbsentOptionals)
{
    const QJsonObject full = toJson(Samples<TypeParam>::full());
    const QJsonObject minimal = toJson(Samples<TypeParam>::minimal());
    // Absent optionals may only remove keys, never add one. If an optional were written as null in
    // the minimal form, it would count as required, and the next test would fail because the value
    // still reads without it.
    for (const QString &key : minimal.keys())
        EXPECT_TRUE(full.contains(key)) << key.toStdString();
    // Null is reserved for a clear, and the full samples contain none.
    for (const QJsonValue &value : full)
        EXPECT_FALSE(value.isNull());
}

TYPED_TEST(JsonFormTest, RequiredKeysMustBePresentWithTheirType)
{
    const QJsonObject minimal = toJson(Samples<TypeParam>::minimal());
    for (const QString &key : minimal.keys()) {
        SCOPED_TRACE(key.toStdString());
        // Each round starts from a fresh copy, so one broken key at a time is tested.
        QJsonObject missing = minimal;
        missing.remove(key);
        QString error;
        EXPECT_EQ(fromJson<TypeParam>(missing, &error), std::nullopt);
        // The message has to name the missing key, so a failed read can be traced to its field.
        EXPECT_TRUE(error.contains(key)) << error.toStdString();

        QJsonObject null = minimal;
        // Null is no substitute for a required value, unlike for most optional ones.
        null.insert(key, QJsonValue::Null);
        // The error pointer may be left out when the reason is not needed.
        EXPECT_EQ(fromJson<TypeParam>(null), std::nullopt);

        QJsonObject wrong = minimal;
        // The replacement depends on the original value, so it is of the wrong type for every key.
        wrong.insert(key, otherType(minimal.value(key)));
        EXPECT_EQ(fromJson<TypeParam>(wrong), std::nullopt);
    }
}

TYPED_TEST(JsonFormTest, OptionalKeysReadAbsentWhenMissingOrNullButNotWhenMistyped)
{
    const QJsonObject full = toJson(Samples<TypeParam>::full());
    const QJsonObject minimal = toJson(Samples<TypeParam>::minimal());
    for (const QString &key : full.keys()) {
        // Required keys are covered by the test before this one.
        if (minimal.contains(key))
            continue;
        SCOPED_TRACE(key.toStdString());
        QJsonObject missing = full;
        missing.remove(key);
        const auto withoutKey = fromJson<TypeParam>(missing);
        // The result is dereferenced right after and again as the reference for the null case
        // below.
        ASSERT_TRUE(withoutKey.has_value());
        // Writing the value again shows that the field became absent and did not pick up a
        // default.
        EXPECT_FALSE(toJson(*withoutKey).contains(key));

        QJsonObject null = full;
        null.insert(key, QJsonValue::Null);
        // For inputs, missing and null are different requests, so the two results must not be the
        // same here.
        if (clearableKeys<TypeParam>().contains(key)) {
            const auto cleared = fromJson<TypeParam>(null);
            ASSERT_TRUE(cleared.has_value());
            // Compared through the JSON form, a clear that was read as keep would give the same
            // object and fail.
            EXPECT_NE(toJson(*cleared), toJson(*withoutKey));
            // value() on a missing key is undefined, not null, so the clear must have been written
            // out again.
            EXPECT_TRUE(toJson(*cleared).value(key).isNull());
        } else {
            // Everywhere else null is just another way to leave the key out.
            this->expectSame(fromJson<TypeParam>(null), *withoutKey);
        }

        QJsonObject wrong = full;
        wrong.insert(key, otherType(full.value(key)));
        // A mistyped optional field fails the whole value; it is not quietly treated as absent.
        EXPECT_EQ(fromJson<TypeParam>(wrong), std::nullopt);
    }
}

TYPED_TEST(JsonFormTest, IgnoresUnknownKeysAndRejectsNonObjects)
{
    QJsonObject extra = toJson(Samples<TypeParam>::full());
    // Unknown keys are skipped, so data with extra fields stays readable.
    extra.insert("somethingElse", QJsonArray{1, 2});
    this->expectSame(fromJson<TypeParam>(extra), Samples<TypeParam>::full());

    // The three are null, an array and a text. The text holds "{}", but it is not parsed a second
    // time.
    for (const QJsonValue &notAnObject : {QJsonValue(), QJsonValue(QJsonArray()), QJsonValue("{}")})
        EXPECT_EQ(fromJson<TypeParam>(notAnObject), std::nullopt);
}

// Cases the generic tests above do not reach: values of the right JSON type that still fail.
struct StrictCase
{
    // Used as the test's name, so letters and digits only, and no repeats.
    const char *name;
    const char *key;
    // Replaces the sample's own value under key, so each key must be one the full item already
    // has.
    QJsonValue value;
};

class ItemStrictReadingTest : public ::testing::TestWithParam<StrictCase>
{
};

TEST_P(ItemStrictReadingTest, FailsTheWholeItem)
{
    // All other fields stay valid, so the replaced value is the one cause of the failure.
    QJsonObject json = toJson(Samples<Item>::full());
    json.insert(GetParam().key, GetParam().value);
    EXPECT_EQ(fromJson<Item>(json), std::nullopt);
}

// Enum texts must match exactly, so "Medium" is refused where "medium" would be read. Numbers must
// be whole and fit a qint64, which rules out 1.5 and 1e300. One bad element spoils a whole weekday
// list. calendarDate, sortIndex and expectedMinutes are optional, yet a bad value there still
// fails the item.
INSTANTIATE_TEST_SUITE_P(Values, ItemStrictReadingTest,
                         ::testing::Values(StrictCase{"CapitalisedPriority", "priority", "Medium"},
                                           StrictCase{"UnknownType", "type", "todo"},
                                           StrictCase{"FractionalMinutes", "expectedMinutes", 1.5},
                                           StrictCase{"HugeSortIndex", "sortIndex", 1e300},
                                           StrictCase{"TextInWeekdays", "consistencyDays", QJsonArray{1, "2"}},
                                           StrictCase{"NullInWeekdays", "consistencyDays", QJsonArray{QJsonValue()}},
                                           StrictCase{"DateWithoutTime", "createdAt", "2026-03-03"},
                                           StrictCase{"DateWithoutZone", "calendarDate", "2026-03-03T09:30:00"},
                                           StrictCase{"NotADate", "createdAt", "yesterday"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ItemJson, KeysKeepTheirDeclaredCapitals)
{
    const QJsonObject json = toJson(Samples<Item>::full());
    // QJsonObject returns its keys sorted, so this list is alphabetical and not in the order of
    // the struct. The full sample has every optional filled, so a renamed, added or dropped key
    // shows here.
    EXPECT_EQ(json.keys(),
              (QStringList{"calendarDate", "complete", "consistencyDays", "createdAt", "description", "expectedMinutes",
                           "id", "name", "parentItemId", "parentRecurringId", "parentTaskName", "priority", "projectId",
                           "projectName", "recurring", "sortIndex", "type", "userID"}));
    // A stored date is written in UTC with three fraction digits.
    EXPECT_EQ(json.value("createdAt"), QJsonValue("2026-03-03T09:30:00.123Z"));
    EXPECT_EQ(json.value("consistencyDays"), QJsonValue(QJsonArray{0, 6}));
    EXPECT_EQ(json.value("type"), QJsonValue("recurring"));
}

TEST(ItemJson, ReadsTheEdgeCasesOfTheStoredForm)
{
    QJsonObject json = toJson(Samples<Item>::minimal());
    // Present but null must read the same as missing for an optional number.
    json.insert("sortIndex", QJsonValue::Null);
    json.insert("description", "");
    json.insert("createdAt", "2026-03-03T10:30:00+01:00");
    // This is 2^53 + 1. Read through a double it would come back as 9007199254740992, so the
    // reader has to take the integer path.
    json.insert("expectedMinutes", 9007199254740993LL); // beyond a double's exact range
    const auto item = fromJson<Item>(json);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->sortIndex, std::nullopt);
    EXPECT_EQ(item->description, QString("")); // empty text stays present
    // 10:30 at +01:00 is the same instant as 09:30 UTC.
    EXPECT_EQ(item->createdAt, at("2026-03-03T09:30:00Z"));
    EXPECT_EQ(item->expectedMinutes, 9007199254740993LL);
}

TEST(ProfileJson, ReadsWorkedSecondsAsANumber)
{
    // The JSON holds a whole number, which must be accepted for a field that is a double.
    const auto profile = fromJson<Profile>(parseObject(R"({"displayName":"Ada","workedSecondsToday":3600})"));
    ASSERT_TRUE(profile.has_value());
    EXPECT_EQ(profile->workedSecondsToday, 3600.0);
    // The name is required, even though an empty one is a valid value.
    EXPECT_EQ(fromJson<Profile>(parseObject(R"({"workedSecondsToday":3600})")), std::nullopt);
}

TEST(DistractionJson, DurationIsOptionalOffsetIsNot)
{
    // The offset travels as timestampSeconds. Without durationSeconds the row reads as one that is
    // still open.
    const auto open = fromJson<WorkSessionDistraction>(parseObject(
        R"({"id":"d","workSessionID":"s","description":"x","timestampSeconds":5,"createdAt":"2026-03-03T09:00:00Z"})"));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->durationSeconds, std::nullopt);
    // The same text without its offset: a distraction that cannot be placed in the session is
    // refused, and no zero is assumed.
    EXPECT_EQ(fromJson<WorkSessionDistraction>(parseObject(
                  R"({"id":"d","workSessionID":"s","description":"x","createdAt":"2026-03-03T09:00:00Z"})")),
              std::nullopt);
}

} // namespace
