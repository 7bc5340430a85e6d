/*
 * Checks how an edit reaches stored data, from a single field up to whole records. The first test
 * covers the three states of FieldEdit alone, the next two push them through applyingInput() for
 * an Item and a Project, and the last sends inputs through toJson() and fromJson(). The idea
 * shared by all of them is that a field left alone must not touch the stored value, while removing
 * a value takes an explicit clear(). storedItem() and nameOnly() supply the record and the input
 * that the item tests start from.
 */
#include "model/IsoDateTime.h"
#include "model/Item.h"
#include "model/Project.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

QDateTime at(const char *iso)
{
    // The optional is dereferenced without a check, so iso has to be a text the parser accepts.
    return *parseIsoDateTime(QString::fromLatin1(iso));
}

TEST(FieldEdit, AbsenceKeepsAndOnlyAnOutrightClearClears)
{
    const std::optional<QString> stored = QStringLiteral("old");
    EXPECT_EQ(FieldEdit<QString>().appliedTo(stored), stored);
    // An empty optional means keep, not clear, so passing on an optional that happens to be absent
    // leaves "old" in place.
    EXPECT_EQ(FieldEdit<QString>(std::optional<QString>()).appliedTo(stored), stored);
    EXPECT_EQ(FieldEdit<QString>(std::nullopt).appliedTo(stored), stored);
    EXPECT_EQ(FieldEdit<QString>("new").appliedTo(stored), "new");
    // An empty text is a value like any other, not a clear.
    EXPECT_EQ(FieldEdit<QString>(QString()).appliedTo(stored), QString());
    EXPECT_EQ(FieldEdit<QString>::clear().appliedTo(stored), std::nullopt);

    // A clear turned into an optional and back would become a keep, because nullopt reads as keep
    // above. Code that has to preserve a clear must pass the edit itself along.
    EXPECT_EQ(FieldEdit<QString>::clear().toOptional(), std::nullopt);
    EXPECT_NE(FieldEdit<QString>::clear(), FieldEdit<QString>::keep());
    // map() converts a held value, here 4 to "4", while clear and keep stay in their state in the
    // result type.
    EXPECT_EQ(FieldEdit<qint64>(4).map([](qint64 v) { return QString::number(v); }), FieldEdit<QString>("4"));
    EXPECT_TRUE(FieldEdit<qint64>::clear().map([](qint64 v) { return v; }).isClear());
    EXPECT_TRUE(FieldEdit<qint64>().map([](qint64 v) { return v; }).isKeep());
}

Item storedItem()
{
    // The clearable fields all hold values here, so a field that is wrongly dropped or wrongly
    // kept shows in the assertions.
    return {"A1",
            "user-1",
            "Plan",
            QString("notes"),
            ItemType::task,
            QString("Home"),
            QString("p-1"),
            30,
            false,
            at("2026-03-03T09:00:00Z"),
            at("2026-03-03T00:00:00Z"),
            Priority::medium,
            1000,
            false,
            {},
            std::nullopt,
            QString("i-0"),
            QString("Parent")};
}

ItemInput nameOnly(const QString &name)
{
    // Fields not assigned below stay at their defaults, which for an edit is keep.
    ItemInput input{};
    input.name = name;
    input.type = ItemType::task;
    input.priority = Priority::high;
    return input;
}

TEST(ItemApplyingInput, KeepsSetsAndClearsEachClearableField)
{
    const Item item = storedItem();

    const Item kept = applyingInput(item, nameOnly("Renamed"));
    EXPECT_EQ(kept.name, "Renamed");
    EXPECT_EQ(kept.description, "notes");
    EXPECT_EQ(kept.projectName, "Home");
    EXPECT_EQ(kept.expectedMinutes, 30);
    EXPECT_EQ(kept.calendarDate, item.calendarDate);

    ItemInput change = nameOnly("Plan");
    change.description = FieldEdit<QString>::clear();
    change.projectName = FieldEdit<QString>::clear();
    change.projectId = FieldEdit<QString>::clear();
    change.expectedMinutes = 45;
    // Both calls start from the same stored item, so the rename above has no effect on this
    // result.
    const Item edited = applyingInput(item, change);
    EXPECT_EQ(edited.description, std::nullopt);
    EXPECT_EQ(edited.projectName, std::nullopt);
    EXPECT_EQ(edited.expectedMinutes, 45);
    // Only a reload knows these.
    EXPECT_EQ(edited.projectId, std::nullopt);
    // The stored parent is "i-0" and the input names none, yet the result has no parent: the keep
    // rule does not extend to this field.
    EXPECT_EQ(edited.parentItemId, std::nullopt);
    EXPECT_EQ(edited.sortIndex, 1000);
}

TEST(ProjectApplyingInput, KeepsSetsAndClearsEachClearableField)
{
    const Project project{"p-1",
                          "Thesis",
                          QString("d"),
                          ProjectStatus::active,
                          true,
                          QString("goal"),
                          QString("Q2"),
                          at("2026-03-03T00:00:00Z"),
                          at("2026-04-12T00:00:00Z"),
                          3};
    // completed, dates, texts and colour are left as keep here; name and status are given
    // outright.
    ProjectInput input{};
    input.name = "Thesis";
    input.status = ProjectStatus::paused;

    const Project kept = applyingInput(project, input);
    EXPECT_EQ(kept,
              (Project{"p-1", "Thesis", QString("d"), ProjectStatus::paused, true, QString("goal"), QString("Q2"),
                       at("2026-03-03T00:00:00Z"), at("2026-04-12T00:00:00Z"), 3}));

    // The same input is changed further, so the name and the paused status carry over. The
    // expected project below has every clear as nullopt and the two set fields, timeline and
    // completed, with their new values.
    input.description = FieldEdit<QString>::clear();
    input.goal = FieldEdit<QString>::clear();
    input.timeline = QString("Q3");
    input.startDate = FieldEdit<QDateTime>::clear();
    input.endDate = FieldEdit<QDateTime>::clear();
    input.colorIndex = FieldEdit<qint64>::clear();
    input.completed = false;
    EXPECT_EQ(applyingInput(project, input),
              (Project{"p-1", "Thesis", std::nullopt, ProjectStatus::paused, false, std::nullopt, QString("Q3"),
                       std::nullopt, std::nullopt, std::nullopt}));
}

// The JSON forms keep the three states apart: missing keeps, null clears.
TEST(InputJson, WritesNullOnlyForAClearAndReadsItBack)
{
    ItemInput item = nameOnly("Call");
    item.projectId = FieldEdit<QString>::clear();
    item.expectedMinutes = 15;
    const QJsonObject itemJson = toJson(item);
    // A missing key would yield an undefined value, for which isNull() is false, so this also
    // proves that the key was written.
    EXPECT_TRUE(itemJson.value("projectId").isNull());
    EXPECT_FALSE(itemJson.contains("description"));
    EXPECT_EQ(itemJson.value("expectedMinutes").toInteger(), 15);
    // Equality tells clear from keep, so this fails if reading back turns the null projectId into
    // a keep or the missing description into a clear.
    EXPECT_EQ(fromJson<ItemInput>(itemJson), item);

    ProjectInput project{};
    project.name = "Thesis";
    project.goal = FieldEdit<QString>::clear();
    project.endDate = FieldEdit<QDateTime>::clear();
    const QJsonObject projectJson = toJson(project);
    EXPECT_TRUE(projectJson.value("goal").isNull());
    EXPECT_TRUE(projectJson.value("endDate").isNull());
    EXPECT_FALSE(projectJson.contains("timeline"));
    EXPECT_EQ(fromJson<ProjectInput>(projectJson), project);
}

} // namespace
