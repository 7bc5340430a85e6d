/*
 * Holds the enumerations with text raw values to one contract. The typed tests run once per
 * enumeration in RawValueEnums and compare it with the texts from expectedRawValues(). They cover
 * order, conversion both ways, JSON, exact matching and hashing.
 */
#include "model/AppCategory.h"
#include "model/Item.h"
#include "model/PanelSections.h"
#include "model/Project.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace wenu;

// Every enumeration with a text raw value, with its raw values in the order of its cases.
template <typename E>
QStringList expectedRawValues();
// The general template has no body, so an enumeration added to RawValueEnums without its own
// specialization fails to link.
template <>
QStringList expectedRawValues<ItemType>()
{
    return {"task", "event", "recurring"};
}
template <>
QStringList expectedRawValues<Priority>()
{
    return {"low", "medium", "high"};
}
template <>
QStringList expectedRawValues<ProjectStatus>()
{
    return {"active", "paused", "done"};
}
template <>
QStringList expectedRawValues<CollapsibleSection>()
{
    return {"Tasks", "Work Sessions", "Insights", "Projects", "Notes", "Habits"};
}
// Shares five titles with CollapsibleSection, but in another order and without "Tasks".
template <>
QStringList expectedRawValues<DashboardSection>()
{
    return {"Projects", "Habits", "Notes", "Insights", "Work Sessions"};
}
template <>
QStringList expectedRawValues<AppCategory>()
{
    return {"work", "distraction", "neutral"};
}
template <>
QStringList expectedRawValues<AppFunctionalCategory>()
{
    return {"Social", "Games", "Entertainment", "Browsers", "Communication", "Productivity", "Utilities", "Other"};
}

template <typename E>
class RawValueEnumTest : public ::testing::Test
{
};

using RawValueEnums = ::testing::Types<ItemType, Priority, ProjectStatus, CollapsibleSection, DashboardSection,
                                       AppCategory, AppFunctionalCategory>;
TYPED_TEST_SUITE(RawValueEnumTest, RawValueEnums);

TYPED_TEST(RawValueEnumTest, CasesMapToTheirRawValuesInDeclaredOrder)
{
    const QStringList raws = expectedRawValues<TypeParam>();
    const QList<TypeParam> cases = allCases<TypeParam>();
    // Stops the test before raws[i] could run past the end.
    ASSERT_EQ(cases.size(), raws.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(raws[i].toStdString());
        // The enumerators must count up from 0 without gaps, so Priority::medium is 1.
        EXPECT_EQ(static_cast<int>(cases[i]), i);
        EXPECT_EQ(rawValue(cases[i]), raws[i]);
        EXPECT_EQ(fromRawValue<TypeParam>(raws[i]), cases[i]);
        EXPECT_EQ(fromJson<TypeParam>(toJson(cases[i])), cases[i]);
        EXPECT_EQ(toJson(cases[i]), QJsonValue(raws[i]));
    }
}

TYPED_TEST(RawValueEnumTest, RawValuesAreCaseSensitiveAndExact)
{
    for (const QString &raw : expectedRawValues<TypeParam>()) {
        // For "Work Sessions" the last variant is "WorkSessions". For "task" the lower-case and
        // blank-free variants equal the original and are skipped below, since they must be
        // accepted.
        for (const QString &variant :
             {raw.toUpper(), raw.toLower(), raw + u' ', u' ' + raw, QString(raw).remove(u' ')}) {
            if (variant == raw)
                continue;
            SCOPED_TRACE(variant.toStdString());
            EXPECT_EQ(fromRawValue<TypeParam>(variant), std::nullopt);
            EXPECT_EQ(fromJson<TypeParam>(QJsonValue(variant)), std::nullopt);
        }
    }
    EXPECT_EQ(fromRawValue<TypeParam>(u""), std::nullopt);
    // The number 0 is the first case's underlying value, but JSON input must be text. A JSON null
    // is refused too.
    EXPECT_EQ(fromJson<TypeParam>(QJsonValue(0)), std::nullopt);
    EXPECT_EQ(fromJson<TypeParam>(QJsonValue()), std::nullopt);
}

TYPED_TEST(RawValueEnumTest, HashesByRawValueAndWorksInSets)
{
    QSet<TypeParam> set;
    for (TypeParam value : allCases<TypeParam>()) {
        // The hash must be that of the raw text under the same seed, not that of the underlying
        // number.
        EXPECT_EQ(qHash(value, 7), qHash(QStringView(rawValue(value)), 7));
        set.insert(value);
    }
    // Equal sizes mean that no two cases were taken for the same value.
    EXPECT_EQ(set.size(), allCases<TypeParam>().size());
}

TEST(RawValueEnum, SharedTitlesStayDistinctTypes)
{
    EXPECT_EQ(fromRawValue<CollapsibleSection>(u"Work Sessions"), CollapsibleSection::workSessions);
    EXPECT_EQ(rawValue(DashboardSection::insights), "Insights");
    // "Tasks" is a title of CollapsibleSection only, so the lookup must not reach across types.
    EXPECT_EQ(fromRawValue<DashboardSection>(u"Tasks"), std::nullopt);
}

TEST(RawValueEnum, UnknownRawValueReportsTheText)
{
    QString error;
    // Differs from the valid "medium" only in its capital letter; the error must quote the text as
    // it was given.
    EXPECT_EQ(fromJson<Priority>(QJsonValue("Medium"), &error), std::nullopt);
    EXPECT_TRUE(error.contains("Medium")) << error.toStdString();
}
