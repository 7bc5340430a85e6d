#include "state/core/RecordList.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

struct Row
{
    QString id;
    QString text;
    bool operator==(const Row &) const = default;
};

QStringList texts(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &row : rows)
        out << row.id + u'=' + row.text;
    return out;
}

Row renamed(const Row &row, const QString &text)
{
    return Row{row.id, text};
}

// A published list and its bookkeeping, as a feature state holds them.
class RecordListTest : public ::testing::Test
{
protected:
    QList<Row> shown{{"a", "1"}, {"b", "1"}};
    int published = 0;
    RecordList<Row> list{shown, [this](QList<Row> rows) {
                             shown = std::move(rows);
                             ++published;
                         }};
};

} // namespace

TEST_F(RecordListTest, ARefusedEditPutsBackOnlyTheRecordItTouched)
{
    const auto editA = list.update("a", [](const Row &r) { return renamed(r, "2"); });
    const auto editB = list.update("b", [](const Row &r) { return renamed(r, "2"); });
    const auto created = list.insertFront(Row{"new", "1"});
    list.confirm(editB);
    list.confirm(created);
    list.refuse(editA);
    EXPECT_EQ(texts(shown), (QStringList{"new=1", "a=1", "b=2"}));
}

TEST_F(RecordListTest, ARefusalLeavesARecordThatANewerEditChanged)
{
    const auto first = list.update("a", [](const Row &r) { return renamed(r, "2"); });
    const auto second = list.update("a", [](const Row &r) { return renamed(r, "3"); });
    list.refuse(first);
    EXPECT_EQ(texts(shown), (QStringList{"a=3", "b=1"}));
    list.refuse(second);
    EXPECT_EQ(texts(shown), (QStringList{"a=2", "b=1"}));
}

TEST_F(RecordListTest, ARefusedCreationRemovesOnlyItsOwnRow)
{
    const auto first = list.insertFront(Row{"t1", "x"});
    list.insertFront(Row{"t2", "y"});
    list.refuse(first);
    EXPECT_EQ(texts(shown), (QStringList{"t2=y", "a=1", "b=1"}));
}

TEST_F(RecordListTest, ARefusedDeletionReturnsTheRecordToItsPlace)
{
    const auto removed = list.remove("b");
    list.insertFront(Row{"t", "x"});
    list.refuse(removed);
    EXPECT_EQ(texts(shown), (QStringList{"t=x", "a=1", "b=1"}));
}

TEST_F(RecordListTest, AReloadOlderThanAStoredWriteOrANewerReloadIsDropped)
{
    const auto older = list.beginReload();
    const auto edit = list.update("a", [](const Row &r) { return renamed(r, "2"); });
    list.confirm(edit);
    EXPECT_FALSE(list.finishReload(older, {{"a", "1"}}));
    EXPECT_EQ(texts(shown), (QStringList{"a=2", "b=1"}));

    const auto first = list.beginReload();
    const auto second = list.beginReload();
    EXPECT_TRUE(list.finishReload(second, {{"a", "3"}}));
    EXPECT_FALSE(list.finishReload(first, {{"a", "2"}}));
    EXPECT_EQ(texts(shown), (QStringList{"a=3"}));
}

TEST_F(RecordListTest, AReloadShowsTheChangesStillInFlight)
{
    list.insertFront(Row{"t", "new"});
    list.update("a", [](const Row &r) { return renamed(r, "2"); });
    list.remove("b");
    const auto reload = list.beginReload();
    EXPECT_TRUE(list.finishReload(reload, {{"a", "1"}, {"b", "1"}, {"c", "1"}}));
    EXPECT_EQ(texts(shown), (QStringList{"t=new", "a=2", "c=1"}));
}
